// The case voucher windows driven with keys: a closing from the date to the
// saved voucher (number proposal, lookups, the limit, the balance it leaves,
// F2 to save), a settled closing's two printouts side by side, the
// type-ahead list of the refund window, the expense window's lookup and
// statement, and the cancel question that only an Enter brings.

#include "../ClosureFixtures.h"
#include "../../vouchers/windows/VoucherWindowFixtures.h"
#include "cases/CaseClosure.h"
#include "cases/ReceiptEngine.h"
#include "cases/Refunds.h"
#include "cases/windows/frmCloseCase.h"
#include "common/WindowGeometry.h"
#include "data/Balances.h"
#include "data/CaseFigures.h"
#include "data/Lists.h"
#include "vouchers/AccountLookup.h"
#include "vouchers/VoucherNumbering.h"
#include "app/Dispatcher.h"
#include "cases/windows/frmRefund.h"
#include "reports/accounts/windows/frmDayBookTotal.h"
#include "ui/ReportViewerPanel.h"
#include "ui/WindowKeys.h"
#include "ui/windows/frmCRViewer.h"
#include "vouchers/windows/frmExpenseVoucher.h"

#include <QCheckBox>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QComboBox>
#include <QTableView>
#include <QtTest>

using namespace wfix;
using namespace closurefix;

namespace {

class ClosureCompany : public testing::TempCompany {
public:
    ClosureCompany()
    {
        addCase();
        vfix::addUser(1, QStringLiteral("admin"), QStringLiteral("Asha Rao"), QStringLiteral("Accountant"));
        shared::CurrentUserID = 1;
        shared::SignedIn = true;
    }
    ~ClosureCompany()
    {
        {
            testing::MessageRecorder boxes;
            for (ChildWindow* w : WindowRegistry::openWindows())
                if (w)
                    w->close();
            flush();
        }
        shared::CurrentUserID = 0;
        shared::CurrentSessionID = 0;
        shared::SignedIn = false;
    }
};

template <typename T> T* child(QWidget* w, const char* name)
{
    return w->findChild<T*>(QLatin1String(name));
}

template <typename W> W* openWindow(const char* name)
{
    return qobject_cast<W*>(WindowRegistry::open(QLatin1String(name), OpenRequest{}));
}

// The windows inside a main window as the program hosts them, their Alt
// keys taken by the main window's mnemonics.
struct HostedWindows {
    QMainWindow main;
    QMdiArea* area = new QMdiArea;
    ChildWindowMnemonics* keys = nullptr;
    HostedWindows()
    {
        main.setCentralWidget(area);
        main.resize(1280, 900);
        WindowRegistry::setHost(area);
        keys = new ChildWindowMnemonics(area, &main);
        qApp->installEventFilter(keys);
    }
    ~HostedWindows()
    {
        qApp->removeEventFilter(keys);
        WindowRegistry::setHost(nullptr);
    }
};

// The case looked up by keys in a case voucher window, dated within its
// receipts.
void lookUpCase(QWidget* w)
{
    child<QDateEdit>(w, "dtpDate")->setDate(QDate(2024, 9, 10));
    child<QLineEdit>(w, "txtCaseNo")->setFocus();
    type(kCaseNo);
    press(Qt::Key_Return);
}

} // namespace

class TestCaseVoucherWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<ClosureCompany> company;

    // A closing of the case that the refund and the rebate settle, entered
    // by keys up to Save: receipts leave 1,337.30 on the case and the hirer
    // owes 250.00 beyond it. Null when the window did not come up.
    frmCloseCase* enterSettledClosing()
    {
        addReceiptInOrder(210, 5, QStringLiteral("2024-08-10"), 7562.70);
        auto* w = openWindow<frmCloseCase>("frmCloseCase");
        if (!w || !activate(w))
            return nullptr;
        child<QDateEdit>(w, "dtpDate")->setDate(QDate(2024, 8, 20));
        child<QLineEdit>(w, "txtVchNo")->setText(QStringLiteral("9"));
        child<QLineEdit>(w, "txtCaseNo")->setFocus();
        type(kCaseNo);
        press(Qt::Key_Return);
        if (child<QLineEdit>(w, "txtCaseBalance")->text() != QLatin1String("1,337.30"))
            return nullptr;
        child<QCheckBox>(w, "chkRefundContingency")->setChecked(true);
        child<QLineEdit>(w, "txtAmount")->setText(QStringLiteral("309.12"));
        child<QCheckBox>(w, "chkRebateHireCharges")->setChecked(true);
        child<QLineEdit>(w, "txtRebateAmount")->setText(QStringLiteral("1278.18"));
        return w;
    }

    // The case closed on 20-08-2024 as Close a Case saves it, whatever
    // balance it leaves; the closing's key.
    qint64 closeTheCase()
    {
        const closure::ClosingLookup l = closure::LookUpClosingCase(kCaseNo, QDate(2024, 8, 20));
        closure::CloseCaseEntry c;
        c.caseId = l.found.caseId;
        c.caseNo = kCaseNo;
        c.vchNo = QStringLiteral("9");
        c.date = QDate(2024, 8, 20);
        c.accountId = l.found.accountId;
        c.accountName = l.found.accountName;
        c.acceptedBalance = closure::BalanceAfterClosing(c);
        return closure::SaveCloseCase(c).voucherId;
    }

private slots:
    void init() { company = std::make_unique<ClosureCompany>(); }
    void cleanup() { company.reset(); }

    void closingWithKeysFromDateToSave()
    {
        setReceiptNumbering(QStringLiteral("Automatic"));
        // A closing of another case, closed before.
        casefix::addBareCase(999, QStringLiteral("2"));
        exec(QStringLiteral("UPDATE Voucher SET Closed = 'Y', ClosedOn = '2024-06-10' WHERE VoucherID = 999"));
        exec(QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, CaseID) "
                            "VALUES (700, 'Close Case', 7, '2024-06-10', 999)"));
        testing::MessageRecorder boxes;
        QPointer<frmCloseCase> w = openWindow<frmCloseCase>("frmCloseCase");
        QVERIFY(w);
        QVERIFY(activate(w));
        auto* dtpDate = child<QDateEdit>(w, "dtpDate");
        auto* txtVchNo = child<QLineEdit>(w, "txtVchNo");
        auto* txtCaseNo = child<QLineEdit>(w, "txtCaseNo");
        auto* txtCaseID = child<QLineEdit>(w, "txtCaseID");
        auto* txtAmount = child<QLineEdit>(w, "txtAmount");
        QCOMPARE(child<QLabel>(w, "lblUserFullName")->text(), QStringLiteral("Asha Rao"));
        QVERIFY(!child<QPushButton>(w, "cmdDelete")->isEnabled());
        dtpDate->setFocus();
        dtpDate->setDate(QDate(2024, 8, 20));

        press(Qt::Key_Return); // the number of the closing series is proposed
        QCOMPARE(focusName(), QStringLiteral("txtVchNo"));
        QCOMPARE(txtVchNo->text(), QStringLiteral("8"));
        QVERIFY(w->hasEntryInProgress());
        press(Qt::Key_Return);
        QCOMPARE(focusName(), QStringLiteral("txtCaseNo"));
        type(QStringLiteral("HP-9"));
        press(Qt::Key_Return);
        QCOMPARE(boxes.lastText(), casevouchers::kCaseDoesNotExist);
        QCOMPARE(focusName(), QStringLiteral("txtCaseNo"));
        txtCaseNo->clear();
        type(QStringLiteral("HP-1"));
        press(Qt::Key_Return);
        QCOMPARE(txtCaseID->text(), QString::number(kCase));
        QCOMPARE(child<QLineEdit>(w, "txtCaseBalance")->text(), QStringLiteral("8,900.00"));
        QCOMPARE(child<QLineEdit>(w, "txtRebateAmount")->text(), QStringLiteral("600.00"));
        QCOMPARE(focusName(), QStringLiteral("txtAccountName"));
        QCOMPARE(child<QLineEdit>(w, "txtAccountName")->text(), QStringLiteral("Ramesh Kumar"));

        // An edited case number forgets the case until it is looked up again.
        txtCaseNo->setFocus();
        type(QStringLiteral("x"));
        QVERIFY(txtCaseID->text().isEmpty());
        txtCaseNo->setText(kCaseNo);
        press(Qt::Key_Return);
        QCOMPARE(txtCaseID->text(), QString::number(kCase));

        // The refund with its default account, over the deposit first.
        child<QCheckBox>(w, "chkRefundContingency")->setChecked(true);
        QCOMPARE(child<QLineEdit>(w, "txtAccountID1")->text(), QStringLiteral("62"));
        QCOMPARE(child<QLineEdit>(w, "txtAccountName1")->text(), QStringLiteral("Contingency Deposit"));
        txtAmount->setFocus();
        type(QStringLiteral("16a00"));
        QCOMPARE(txtAmount->text(), QStringLiteral("1600"));
        child<QLineEdit>(w, "txtLongNarration")->setFocus();
        QCOMPARE(boxes.lastText(), closure::kRefundOverDeposit);
        QCOMPARE(focusName(), QStringLiteral("txtAmount"));
        txtAmount->setText(QStringLiteral("500"));
        child<QLineEdit>(w, "txtLongNarration")->setFocus();
        press(Qt::Key_F2);
        QCOMPARE(focusName(), QStringLiteral("cmdSave"));

        // 8,400.00 is still owed on the case after the refund and 250.00
        // beyond it: the save asks first, and No leaves the closing unsaved
        // in the window.
        const int rowsBefore = voucherRows();
        boxes.clear();
        boxes.answer(msg::Answer::No);
        press(Qt::Key_F2);
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.lastText(), closure::BalanceRemainsQuestion(8650));
        QVERIFY(boxes.lastText().startsWith(QStringLiteral("The hirer owes 8,650.00 Dr. after this closing")));
        QCOMPARE(voucherRows(), rowsBefore);
        QCOMPARE(txtCaseNo->text(), kCaseNo);
        QVERIFY(w->hasEntryInProgress());

        // Yes closes it with the balance; no NOC is offered for it.
        boxes.clear();
        boxes.answer(msg::Answer::Yes);
        boxes.answer(msg::Answer::Ok);
        press(Qt::Key_F2);
        QCOMPARE(boxes.shown().size(), 2);
        QCOMPARE(boxes.shown().at(1).text, QStringLiteral("Close Case Transaction Saved"));
        const QVariant saved = db::scalar(db::CompanyDatabase,
            QStringLiteral("SELECT VoucherID FROM Voucher WHERE TransactionType = 'Close Case' AND CaseID = ?"), {kCase});
        QVERIFY(saved.isValid());
        QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT VchNo FROM Voucher WHERE VoucherID = ?"), {saved})
                     .toInt(),
            8);
        QCOMPARE(linesOf(saved.toLongLong()), (QStringList{"5000:C:500", "62:D:500"}));
        // Cleared for the next closing, with nothing in progress.
        QVERIFY(txtCaseNo->text().isEmpty());
        QVERIFY(!child<QCheckBox>(w, "chkRefundContingency")->isChecked());
        QVERIFY(!w->hasEntryInProgress());
        QCOMPARE(focusName(), QStringLiteral("dtpDate"));
    }

    // NOC and Form 35 print only for a closing in the books: not for one
    // the user declined to close with its balance, and afterwards for the
    // stored closing as it was saved.
    void certificatesPrintOnlyForASavedClosing()
    {
        testing::MessageRecorder boxes;
        QPointer<frmCloseCase> w = openWindow<frmCloseCase>("frmCloseCase");
        QVERIFY(activate(w));
        child<QDateEdit>(w, "dtpDate")->setDate(QDate(2024, 8, 20));
        child<QLineEdit>(w, "txtVchNo")->setText(QStringLiteral("9"));
        child<QLineEdit>(w, "txtCaseNo")->setFocus();
        type(kCaseNo);
        press(Qt::Key_Return);
        QCOMPARE(child<QLineEdit>(w, "txtCaseID")->text(), QString::number(kCase));
        child<QCheckBox>(w, "chkRefundContingency")->setChecked(true);
        child<QLineEdit>(w, "txtAmount")->setText(QStringLiteral("309.12"));
        const int rowsBefore = voucherRows();
        boxes.clear();
        boxes.answer(msg::Answer::No);
        child<QPushButton>(w, "cmdSave")->click();
        QCOMPARE(boxes.lastText(), closure::BalanceRemainsQuestion(8840.88));
        QCOMPARE(voucherRows(), rowsBefore);

        for (const char* button : {"cmdNOC1", "cmdForm35"}) {
            boxes.clear();
            child<QPushButton>(w, button)->click();
            flush();
            QCOMPARE(boxes.lastText(), closure::kSaveClosingFirst);
            QVERIFY(!WindowRegistry::find(QStringLiteral("frmCRViewer")));
        }

        boxes.clear();
        boxes.answer(msg::Answer::Yes);
        boxes.answer(msg::Answer::Ok);
        child<QPushButton>(w, "cmdSave")->click();
        flush();
        const QVariant saved = db::scalar(db::CompanyDatabase,
            QStringLiteral("SELECT VoucherID FROM Voucher WHERE TransactionType = 'Close Case' AND CaseID = ?"), {kCase});
        QVERIFY(saved.isValid());
        w->close();
        flush();

        OpenRequest r;
        r.entryMode = 1;
        r.recordId = saved.toLongLong();
        QPointer<frmCloseCase> stored =
            qobject_cast<frmCloseCase*>(WindowRegistry::open(QStringLiteral("frmCloseCase"), r));
        QVERIFY(activate(stored));
        boxes.clear();
        child<QPushButton>(stored, "cmdForm35")->click();
        flush();
        QVERIFY(boxes.shown().isEmpty());
        QVERIFY(WindowRegistry::find(QStringLiteral("frmCRViewer")));
        QCOMPARE(db::scalar(db::CompaniesDatabase, QStringLiteral("SELECT T5 FROM Printing")).toString(),
            QStringLiteral("9"));
    }

    // At the design size of Close a Case and of the refund window the
    // account list showing and going again moves no control of the form.
    void accountListLeavesTheFormStill_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("close a case") << QStringLiteral("frmCloseCase");
        QTest::newRow("refund") << QStringLiteral("frmRefund");
    }

    void accountListLeavesTheFormStill()
    {
        QFETCH(QString, window);
        testing::MessageRecorder boxes;
        QPointer<ChildWindow> w = openWindow<ChildWindow>(window.toLatin1().constData());
        QVERIFY(w);
        const QSize design = testing::formSize(window);
        QVERIFY(design.isValid());
        w->resize(design);
        QVERIFY(activate(w));
        if (auto* refund = child<QCheckBox>(w, "chkRefundContingency"))
            refund->setChecked(true);
        QCoreApplication::processEvents();
        auto* lvwTemp = child<QTreeWidget>(w, "lvwTemp");
        auto* txtAccountName1 = child<QLineEdit>(w, "txtAccountName1");
        txtAccountName1->setFocus();
        type(QStringLiteral("C"));
        QCoreApplication::processEvents();
        QVERIFY(lvwTemp->isVisible());
        const QMap<QString, QRect> shown = testing::controlPlaces(w, lvwTemp);
        lvwTemp->hide(); // as the window hides it after a pick
        QCoreApplication::processEvents();
        QCOMPARE(testing::controlPlaces(w, lvwTemp), shown);
        txtAccountName1->setFocus();
        type(QStringLiteral("o"));
        QCoreApplication::processEvents();
        QVERIFY(lvwTemp->isVisible());
        QCOMPARE(testing::controlPlaces(w, lvwTemp), shown);
    }

    // A look-up fills the balances and a party: every control stays where it
    // was (no label widens a column of the form).
    void lookupLeavesTheFormStill_data() { accountListLeavesTheFormStill_data(); }
    void lookupLeavesTheFormStill()
    {
        QFETCH(QString, window);
        testing::MessageRecorder boxes;
        QPointer<ChildWindow> w = openWindow<ChildWindow>(window.toLatin1().constData());
        QVERIFY(w);
        const QSize design = testing::formSize(window);
        w->resize(design);
        QVERIFY(activate(w));
        QCoreApplication::processEvents();
        auto* lvwTemp = child<QTreeWidget>(w, "lvwTemp");
        const QMap<QString, QRect> before = testing::controlPlaces(w, lvwTemp);
        lookUpCase(w);
        QCoreApplication::processEvents();
        QVERIFY(!child<QLabel>(w, "lblBalance")->text().isEmpty());
        QCOMPARE(testing::controlPlaces(w, lvwTemp), before);
        QCOMPARE(w->size(), design);
    }

    // The account boxes of the case voucher windows typed a key at a time:
    // the text stays in the box, Enter takes the account named exactly, and
    // a name typed over a chosen account drops it until one is chosen again.
    void accountBoxesTypedAsAClerkTypes_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("tick"); // a tick box, or the refund's kind
        // What Enter takes once "Cash" is typed over the box: against the
        // deposit the box offers only the account it was credited to, for a
        // rebate only the rebate account.
        QTest::addColumn<qint64>("takenForCash"); // the one account the box offers
        QTest::newRow("refund of the deposit, paid from") << "frmRefund" << "txtAccountName1" << "" << qint64(62);
        QTest::newRow("refund of a rebate, paid from") << "frmRefund" << "txtAccountName1" << "Rebate" << qint64(42);
        QTest::newRow("close a case, refund from") << "frmCloseCase" << "txtAccountName1" << "chkRefundContingency"
                                                   << qint64(62);
        QTest::newRow("close a case, rebate to") << "frmCloseCase" << "txtAccountName2" << "chkRebateHireCharges"
                                                 << qint64(42);
    }

    void accountBoxesTypedAsAClerkTypes()
    {
        QFETCH(QString, window);
        QFETCH(QString, box);
        QFETCH(QString, tick);
        QFETCH(qint64, takenForCash);
        testing::MessageRecorder boxes;
        QPointer<ChildWindow> w = openWindow<ChildWindow>(window.toLatin1().constData());
        QVERIFY(w);
        QVERIFY(activate(w));
        if (tick == refunds::kRebate)
            child<QComboBox>(w, "cboAgainst")->setCurrentText(tick);
        else if (!tick.isEmpty())
            child<QCheckBox>(w, tick.toLatin1().constData())->setChecked(true);
        auto* name = child<QLineEdit>(w, box.toLatin1().constData());
        auto* id = child<QLineEdit>(w, QString(box).replace(QLatin1String("Name"), QLatin1String("ID")).toLatin1().constData());
        QVERIFY(name && id);
        name->setFocus();
        for (const QChar ch : QStringLiteral("Contingency Deposit")) {
            type(QString(ch));
            QCOMPARE(focused(), static_cast<QWidget*>(name));
        }
        press(Qt::Key_Return);
        QCOMPARE(id->text(), QString::number(takenForCash));
        QCOMPARE(name->text(), GetAccountNameField(takenForCash));

        // Back into the box as a clerk goes back: a click.
        QTest::mouseClick(name, Qt::LeftButton, Qt::NoModifier, QPoint(4, name->height() / 2));
        QCOMPARE(focused(), static_cast<QWidget*>(name));
        name->selectAll();
        type(QStringLiteral("Cash"));
        QCOMPARE(id->text(), QString()); // the choice went with the name
        press(Qt::Key_Return);
        QCOMPARE(id->text(), QString::number(takenForCash));
        QCOMPARE(name->text(), GetAccountNameField(takenForCash));
        QVERIFY(boxes.shown().isEmpty());
    }

    // A refund against the deposit is given back from the account the
    // deposit was credited to. Typed over with "Cash", the box takes that
    // account again; a refund stored from the cash (as older books hold
    // one), opened and saved, is refused naming the account, the focus in
    // the box, and Enter there takes it: the refund is then saved from it.
    void depositRefundGoesBackFromItsAccount()
    {
        HostedWindows hosted;
        QVERIFY(activate(&hosted.main));
        testing::MessageRecorder boxes;
        QPointer<frmRefund> w = openWindow<frmRefund>("frmRefund");
        QVERIFY(activate(w));
        auto* accountId = child<QLineEdit>(w, "txtAccountID1");
        auto* account = child<QLineEdit>(w, "txtAccountName1");
        lookUpCase(w);
        QCOMPARE(account->text(), QStringLiteral("Contingency Deposit"));
        QTest::mouseClick(account, Qt::LeftButton, Qt::NoModifier, QPoint(4, account->height() / 2));
        account->selectAll();
        type(QStringLiteral("Cash"));
        QCOMPARE(listColumn(child<QTreeWidget>(w, "lvwTemp"), 1), QStringList{QStringLiteral("Contingency Deposit")});
        press(Qt::Key_Return);
        QCOMPARE(accountId->text(), QStringLiteral("62"));
        QCOMPARE(account->text(), QStringLiteral("Contingency Deposit"));
        QCOMPARE(focusName(), QStringLiteral("txtAmount"));
        type(QStringLiteral("500"));
        child<QPushButton>(w, "cmdSave")->click();
        QCOMPARE(boxes.lastText(), casevouchers::SavedText(casevouchers::kRefund));
        const qint64 refund =
            db::scalar(db::CompanyDatabase, QStringLiteral("SELECT VoucherID FROM Voucher WHERE TransactionType = 'Refund'"))
                .toLongLong();
        QCOMPARE(linesOf(refund), (QStringList{QStringLiteral("5000:C:500"), QStringLiteral("62:D:500")}));
        QCOMPARE(refunds::ReadDepositLeft(kCase, 0).remaining(), 1000.0);
        w->close();
        flush();

        // As older books hold it: the same refund given back from the cash.
        exec(QStringLiteral("UPDATE Tran SET AccountID = 1, AccountName = 'Cash' WHERE VoucherID = ? AND AccountID = 62"),
            {refund});
        exec(QStringLiteral("UPDATE Voucher SET AccountID1 = 1, AccountName1 = 'Cash' WHERE VoucherID = ?"), {refund});
        QVERIFY(OpenVoucherForModify(refund));
        QPointer<ChildWindow> stored = WindowRegistry::find(QStringLiteral("frmRefund"));
        QVERIFY(stored);
        QCOMPARE(child<QLineEdit>(stored, "txtAccountName1")->text(), QStringLiteral("Cash"));
        child<QPushButton>(stored, "cmdSave")->click();
        QCOMPARE(boxes.lastText(), refunds::DepositAccountOnlyText(QStringLiteral("Contingency Deposit")));
        QCOMPARE(focusName(), QStringLiteral("txtAccountName1"));
        QCOMPARE(linesOf(refund), (QStringList{QStringLiteral("5000:C:500"), QStringLiteral("1:D:500")}));
        press(Qt::Key_Return); // the one account the box offers
        QCOMPARE(child<QLineEdit>(stored, "txtAccountID1")->text(), QStringLiteral("62"));
        child<QPushButton>(stored, "cmdSave")->click();
        QVERIFY2(boxes.lastText().startsWith(casevouchers::SavedText(casevouchers::kRefund)), qPrintable(boxes.lastText()));
        QCOMPARE(linesOf(refund), (QStringList{QStringLiteral("5000:C:500"), QStringLiteral("62:D:500")}));
    }

    void refundAccountTakenFromTheList()
    {
        testing::MessageRecorder boxes;
        QPointer<frmRefund> w = openWindow<frmRefund>("frmRefund");
        QVERIFY(w);
        QVERIFY(activate(w));
        auto* lvwTemp = child<QTreeWidget>(w, "lvwTemp");
        auto* txtAccountName1 = child<QLineEdit>(w, "txtAccountName1");
        txtAccountName1->setFocus();
        // Against the deposit, only the account it was credited to.
        QVERIFY(lvwTemp->isVisible());
        QCOMPARE(listColumn(lvwTemp, 1), QStringList{QStringLiteral("Contingency Deposit")});
        type(QStringLiteral("Conti"));
        QCOMPARE(listColumn(lvwTemp, 1), QStringList{QStringLiteral("Contingency Deposit")});
        QCOMPARE(focusName(), QStringLiteral("txtAccountName1")); // typing stays in the box
        press(Qt::Key_Down);
        QCOMPARE(focusName(), QStringLiteral("lvwTemp"));
        press(Qt::Key_Return); // picked; Enter moves on from the box
        QCOMPARE(child<QLineEdit>(w, "txtAccountID1")->text(), QStringLiteral("62"));
        QCOMPARE(txtAccountName1->text(), QStringLiteral("Contingency Deposit"));
        // The deposit the case credited, in the form the case lookup gives
        // the label.
        QCOMPARE(child<QLabel>(w, "lblBalance1")->text(), QStringLiteral("Ledger Balance: 1,500.00 Cr."));
        QCOMPARE(focusName(), QStringLiteral("txtAmount"));

        // Saving without a case looked up is refused.
        child<QLineEdit>(w, "txtAmount")->setText(QStringLiteral("100"));
        child<QPushButton>(w, "cmdSave")->click();
        QCOMPARE(boxes.lastText(), refunds::kEnterValidCaseNo);
        QCOMPARE(focusName(), QStringLiteral("txtCaseNo"));
    }

    // The party box of the refund and closing windows: another hirer typed
    // over it and picked from the list is refused at Save with a message,
    // nothing is written, and the box shows the case's hirer again with the
    // hirer's own balance beside it.
    void partyBoxKeepsTheHirer_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("refund") << QStringLiteral("frmRefund");
        QTest::newRow("close a case") << QStringLiteral("frmCloseCase");
    }
    void partyBoxKeepsTheHirer()
    {
        QFETCH(QString, window);
        exec(QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID, OpBal, DC) "
                            "VALUES (5003, 'Gita Devi', 16, 1234.1, 'D')"));
        testing::MessageRecorder boxes;
        QPointer<ChildWindow> w = WindowRegistry::open(window, OpenRequest{});
        QVERIFY(w);
        QVERIFY(activate(w));
        child<QDateEdit>(w, "dtpDate")->setDate(QDate(2024, 8, 20));
        child<QLineEdit>(w, "txtCaseNo")->setFocus();
        type(kCaseNo);
        press(Qt::Key_Return);
        auto* party = child<QLineEdit>(w, "txtAccountName");
        QCOMPARE(party->text(), QStringLiteral("Ramesh Kumar"));
        auto* balance = child<QLabel>(w, "lblBalance");
        const QString hirersBalance = balance->text();
        QVERIFY(!hirersBalance.isEmpty());
        party->setFocus();
        party->selectAll();
        type(QStringLiteral("Gita"));
        press(Qt::Key_Down);
        QCOMPARE(focusName(), QStringLiteral("lvwTemp"));
        press(Qt::Key_Return);
        QCOMPARE(party->text(), QStringLiteral("Gita Devi"));
        QVERIFY(balance->text().contains(QStringLiteral("1,234.10 Dr.")));
        QCOMPARE(child<QLineEdit>(w, "txtAccountID")->text(), QStringLiteral("5003"));
        if (auto* amount = child<QLineEdit>(w, "txtAmount"); amount && window == QLatin1String("frmRefund"))
            amount->setText(QStringLiteral("1000"));
        const int before = voucherRows();
        child<QPushButton>(w, "cmdSave")->click();
        QCOMPARE(boxes.lastText(), casevouchers::kPartyNotHirer);
        QCOMPARE(voucherRows(), before);
        QCOMPARE(party->text(), QStringLiteral("Ramesh Kumar"));
        QCOMPARE(child<QLineEdit>(w, "txtAccountID")->text(), QStringLiteral("5000"));
        QCOMPARE(balance->text(), hirersBalance);
        QCOMPARE(focusName(), QStringLiteral("txtAccountName"));
    }

    // The party refused at Save, with a message box that takes the
    // activation as a real one does: when the window has it back the party
    // box has the focus with the hirer's name selected, so the clerk's
    // typing replaces it.
    void refusedPartyIsSelected_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("refund") << QStringLiteral("frmRefund");
        QTest::newRow("close a case") << QStringLiteral("frmCloseCase");
    }
    void refusedPartyIsSelected()
    {
        QFETCH(QString, window);
        exec(QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID, OpBal, DC) "
                            "VALUES (5003, 'Gita Devi', 16, 1234.1, 'D')"));
        QPointer<ChildWindow> w = WindowRegistry::open(window, OpenRequest{});
        QVERIFY(w);
        QVERIFY(activate(w));
        child<QDateEdit>(w, "dtpDate")->setDate(QDate(2024, 8, 20));
        child<QLineEdit>(w, "txtCaseNo")->setFocus();
        type(kCaseNo);
        press(Qt::Key_Return);
        auto* party = child<QLineEdit>(w, "txtAccountName");
        QCOMPARE(party->text(), QStringLiteral("Ramesh Kumar"));
        party->setFocus();
        party->selectAll();
        type(QStringLiteral("Gita"));
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        QCOMPARE(party->text(), QStringLiteral("Gita Devi"));
        if (auto* amount = child<QLineEdit>(w, "txtAmount"); amount && window == QLatin1String("frmRefund"))
            amount->setText(QStringLiteral("1000"));
        const int before = voucherRows();
        {
            ActivatingBoxes boxes;
            QTest::mouseClick(child<QPushButton>(w, "cmdSave"), Qt::LeftButton);
            QCOMPARE(boxes.texts, QStringList{casevouchers::kPartyNotHirer});
        }
        QVERIFY(activate(w));
        QCOMPARE(voucherRows(), before);
        QCOMPARE(focusName(), QStringLiteral("txtAccountName"));
        QCOMPARE(party->selectedText(), QStringLiteral("Ramesh Kumar"));
        testing::MessageRecorder boxes;
        type(QStringLiteral("Ram"));
        QCOMPARE(party->text(), QStringLiteral("Ram"));
    }

    // "Refund Against" changed after the case is looked up: the refund
    // account the previous kind proposed gives way to the one the lookup
    // proposes for the new kind, with its own balance; an account the clerk
    // picked stays, and before a lookup a kind's proposal is only taken away.
    void refundKindChangedAfterTheLookup()
    {
        testing::MessageRecorder boxes;
        QPointer<frmRefund> w = openWindow<frmRefund>("frmRefund");
        QVERIFY(w);
        QVERIFY(activate(w));
        auto* against = child<QComboBox>(w, "cboAgainst");
        auto* accountId = child<QLineEdit>(w, "txtAccountID1");
        auto* account = child<QLineEdit>(w, "txtAccountName1");
        auto* balance = child<QLabel>(w, "lblBalance1");
        lookUpCase(w);
        QCOMPARE(accountId->text(), QStringLiteral("62"));
        QCOMPARE(account->text(), QStringLiteral("Contingency Deposit"));
        QCOMPARE(balance->text(), QStringLiteral("Ledger Balance: 1,500.00 Cr."));
        // A figure beside the rebate account, to tell its balance apart.
        exec(QStringLiteral("UPDATE Account SET OpBal = 1234.1, DC = 'D' WHERE AccountID = 42"));

        against->setFocus();
        press(Qt::Key_Down);
        QCOMPARE(against->currentText(), refunds::kRebate);
        QCOMPARE(accountId->text(), QStringLiteral("42"));
        QCOMPARE(account->text(), QStringLiteral("Rebate"));
        QCOMPARE(balance->text(), QStringLiteral("Ledger Balance: 1,234.10 Dr."));
        press(Qt::Key_Up);
        QCOMPARE(against->currentText(), refunds::kContingency);
        QCOMPARE(accountId->text(), QStringLiteral("62"));
        QCOMPARE(account->text(), QStringLiteral("Contingency Deposit"));
        QCOMPARE(balance->text(), QStringLiteral("Ledger Balance: 1,500.00 Cr."));

        // Saved as shown: a rebate from the rebate account.
        against->setFocus();
        press(Qt::Key_Down);
        child<QLineEdit>(w, "txtAmount")->setText(QStringLiteral("100"));
        child<QPushButton>(w, "cmdSave")->click();
        QCOMPARE(boxes.lastText().left(casevouchers::SavedText(casevouchers::kRefund).size()),
            casevouchers::SavedText(casevouchers::kRefund));
        QCOMPARE(linesOf(db::scalar(db::CompanyDatabase,
                             QStringLiteral("SELECT VoucherID FROM Voucher WHERE TransactionType = 'Refund'"))
                             .toLongLong()),
            (QStringList{QStringLiteral("5000:C:100"), QStringLiteral("42:D:100")}));

        // Each kind is booked to its own account alone: another account in
        // the box gives way to the kind's when the kind changes.
        child<QLineEdit>(w, "txtCaseNo")->setFocus();
        type(kCaseNo);
        press(Qt::Key_Return);
        accountId->setText(QStringLiteral("1"));
        account->setText(QStringLiteral("Cash"));
        against->setFocus();
        press(Qt::Key_Down);
        QCOMPARE(against->currentText(), refunds::kRebate);
        QCOMPARE(accountId->text(), QStringLiteral("42"));
        QCOMPARE(account->text(), QStringLiteral("Rebate"));

        // Without a case looked up, another kind's proposal is taken away.
        child<QLineEdit>(w, "txtCaseNo")->setFocus();
        press(Qt::Key_Backspace);
        accountId->setText(QStringLiteral("42"));
        account->setText(QStringLiteral("Rebate"));
        balance->setText(QStringLiteral("Ledger Balance: 1,234.10 Dr."));
        against->setFocus();
        press(Qt::Key_Up);
        QCOMPARE(against->currentText(), refunds::kContingency);
        QVERIFY(accountId->text().isEmpty());
        QVERIFY(account->text().isEmpty());
        QVERIFY(balance->text().isEmpty());
    }

    // A case voucher saved with its number box emptied, or under a number
    // another voucher of the series took meanwhile, takes the next number:
    // the report of the save names it and the box shows it.
    void numberReplacedAtSaveIsTold_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("refund") << QStringLiteral("frmRefund");
        QTest::newRow("close a case") << QStringLiteral("frmCloseCase");
    }
    void numberReplacedAtSaveIsTold()
    {
        QFETCH(QString, window);
        setReceiptNumbering(QStringLiteral("Automatic"));
        testing::MessageRecorder boxes;
        QPointer<ChildWindow> w;
        if (window == QLatin1String("frmCloseCase")) {
            w = enterSettledClosing();
        } else {
            w = openWindow<frmRefund>("frmRefund");
            QVERIFY(w && activate(w));
            lookUpCase(w);
            child<QLineEdit>(w, "txtAmount")->setText(QStringLiteral("1234.10"));
        }
        QVERIFY(w);
        auto* txtVchNo = child<QLineEdit>(w, "txtVchNo");
        txtVchNo->setFocus();
        txtVchNo->selectAll();
        press(Qt::Key_Delete);
        QString shownWhenTold;
        boxes.onShown([&](const msg::Shown& shown) {
            if (shown.text.contains(QLatin1String("Transaction Saved")))
                shownWhenTold = txtVchNo->text();
        });
        if (window == QLatin1String("frmCloseCase")) {
            boxes.answer(msg::Answer::Ok);
            boxes.answer(msg::Answer::No); // no certificate
        }
        QTest::mouseClick(child<QPushButton>(w, "cmdSave"), Qt::LeftButton);
        const QString type = window == QLatin1String("frmCloseCase") ? casevouchers::kCloseCase : casevouchers::kRefund;
        const double stored = db::scalar(db::CompanyDatabase,
            QStringLiteral("SELECT VchNo FROM Voucher WHERE TransactionType = ?"), {type}).toDouble();
        QVERIFY(stored >= 1);
        QVERIFY(boxes.any(casevouchers::SavedText(type) + QStringLiteral(" as number ") + QString::number(stored)));
        QCOMPARE(shownWhenTold, QString::number(stored));
    }

    // A refund dated before its case, and a closing dated before the case's
    // last receipt (01-08-2024), are refused at Save with a message and the
    // focus goes back to the date box.
    void datesOutsideTheCasesLifeRefused_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("message");
        QTest::newRow("refund before the case") << QStringLiteral("frmRefund") << QDate(2024, 4, 30)
                                                << casevouchers::DatedBeforeCaseText(QDate(2024, 5, 1));
        QTest::newRow("closing before the last receipt") << QStringLiteral("frmCloseCase") << QDate(2024, 7, 31)
                                                         << casevouchers::ClosedBeforeLastVoucherText(QDate(2024, 8, 1));
    }
    void datesOutsideTheCasesLifeRefused()
    {
        QFETCH(QString, window);
        QFETCH(QDate, date);
        QFETCH(QString, message);
        testing::MessageRecorder boxes;
        QPointer<ChildWindow> w = WindowRegistry::open(window, OpenRequest{});
        QVERIFY(w);
        QVERIFY(activate(w));
        child<QDateEdit>(w, "dtpDate")->setDate(date);
        child<QLineEdit>(w, "txtCaseNo")->setFocus();
        type(kCaseNo);
        press(Qt::Key_Return);
        QCOMPARE(child<QLineEdit>(w, "txtAccountName")->text(), QStringLiteral("Ramesh Kumar"));
        if (window == QLatin1String("frmRefund"))
            child<QLineEdit>(w, "txtAmount")->setText(QStringLiteral("100"));
        const int before = voucherRows();
        child<QPushButton>(w, "cmdSave")->click();
        QCOMPARE(boxes.lastText(), message);
        QCOMPARE(voucherRows(), before);
        QCOMPARE(focusName(), QStringLiteral("dtpDate"));
    }

    // A number that is no whole number from 1, typed into the number box, is
    // refused at Save with the number's own message (not as a program
    // error), nothing is written, and the focus goes back to the number box.
    void numberThatIsNoWholeNumberRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("a fraction") << QStringLiteral("12.5");
        QTest::newRow("a thousandth") << QStringLiteral("0.001");
    }
    void numberThatIsNoWholeNumberRefused()
    {
        QFETCH(QString, typed);
        testing::MessageRecorder boxes;
        QPointer<frmRefund> w = openWindow<frmRefund>("frmRefund");
        QVERIFY(w);
        QVERIFY(activate(w));
        // A rebate the save takes with any whole number.
        child<QComboBox>(w, "cboAgainst")->setCurrentIndex(1);
        lookUpCase(w);
        QCOMPARE(child<QLineEdit>(w, "txtAccountName")->text(), QStringLiteral("Ramesh Kumar"));
        child<QLineEdit>(w, "txtAmount")->setText(QStringLiteral("100"));
        auto* number = child<QLineEdit>(w, "txtVchNo");
        number->setFocus();
        number->selectAll();
        type(typed);
        QCOMPARE(number->text(), typed);
        const int before = voucherRows();
        child<QPushButton>(w, "cmdSave")->click();
        QCOMPARE(boxes.lastText(),
            numbering::NumberOutOfRange::notWhole(typed.toDouble(), numbering::kVchNoBox, typed).description());
        QCOMPARE(voucherRows(), before);
        QCOMPARE(focusName(), QStringLiteral("txtVchNo"));
    }

    // After a save the next refund starts empty and against the first kind,
    // whatever the last one was against.
    void nextRefundStartsAfresh()
    {
        testing::MessageRecorder boxes;
        QPointer<frmRefund> w = openWindow<frmRefund>("frmRefund");
        QVERIFY(w);
        QVERIFY(activate(w));
        auto* against = child<QComboBox>(w, "cboAgainst");
        against->setCurrentIndex(1);
        lookUpCase(w);
        QCOMPARE(child<QLineEdit>(w, "txtAccountName")->text(), QStringLiteral("Ramesh Kumar"));
        child<QLineEdit>(w, "txtAmount")->setText(QStringLiteral("100"));
        child<QPushButton>(w, "cmdSave")->click();
        QCOMPARE(boxes.lastText(), casevouchers::SavedText(casevouchers::kRefund));
        QCOMPARE(against->currentIndex(), 0);
        QVERIFY(child<QLineEdit>(w, "txtCaseNo")->text().isEmpty());
        QVERIFY(child<QLineEdit>(w, "txtAccountName1")->text().isEmpty());
    }

    // A refund against the deposit: numbered as the window opens, refused
    // above the case's deposit (1,500.00) with both figures named, then
    // saved under the proposed number; the next one is proposed the next.
    void refundAgainstTheDepositIsNumberedAndBounded()
    {
        setReceiptNumbering(QStringLiteral("Automatic"));
        testing::MessageRecorder boxes;
        QPointer<frmRefund> w = openWindow<frmRefund>("frmRefund");
        QVERIFY(activate(w));
        auto* txtVchNo = child<QLineEdit>(w, "txtVchNo");
        auto* txtAmount = child<QLineEdit>(w, "txtAmount");
        QCOMPARE(txtVchNo->text(), QStringLiteral("1"));
        QCOMPARE(child<QComboBox>(w, "cboAgainst")->currentText(), refunds::kContingency);
        lookUpCase(w);
        QCOMPARE(child<QLineEdit>(w, "txtAccountName")->text(), QStringLiteral("Ramesh Kumar"));
        // What the books hold of the deposit, the bound of the refund.
        auto* depositLeft = child<QLabel>(w, "lblContingencyBalance");
        QVERIFY(depositLeft);
        QCOMPARE(depositLeft->text(), QStringLiteral("Contingency Bal.: 1,500.00"));
        txtAmount->setFocus();
        type(QStringLiteral("20000"));
        const int before = voucherRows();
        child<QPushButton>(w, "cmdSave")->click();
        QCOMPARE(boxes.lastText(), refunds::RefundOverDepositText(1500, 0));
        QCOMPARE(boxes.shown().last().title, closure::kRefundOverDepositTitle);
        QCOMPARE(voucherRows(), before);
        QCOMPARE(focusName(), QStringLiteral("txtAmount"));
        txtAmount->setText(QStringLiteral("1500"));
        child<QPushButton>(w, "cmdSave")->click();
        QCOMPARE(boxes.lastText(), casevouchers::SavedText(casevouchers::kRefund));
        QCOMPARE(db::scalar(db::CompanyDatabase,
                     QStringLiteral("SELECT VchNo FROM Voucher WHERE TransactionType = 'Refund'"))
                     .toInt(),
            1);
        QCOMPARE(txtVchNo->text(), QStringLiteral("2"));
    }

    void expenseLookupFillsFiguresAndStatement()
    {
        testing::MessageRecorder boxes;
        QPointer<frmExpenseVoucher> w = openWindow<frmExpenseVoucher>("frmExpenseVoucher");
        QVERIFY(w);
        QVERIFY(activate(w));
        lookUpCase(w);
        QCOMPARE(child<QLineEdit>(w, "txtAccountName")->text(), QStringLiteral("Ramesh Kumar"));
        QCOMPARE(child<QLabel>(w, "lblCaseBalance")->text(), QStringLiteral("Case Balance: 8,900.00 Dr."));
        QCOMPARE(child<QComboBox>(w, "cboInstallmentNo")->count(), 6);
        QCOMPARE(child<QTreeWidget>(w, "lv1")->topLevelItemCount(), 8);
        QCOMPARE(child<QLineEdit>(w, "txtBalance")->text(), QStringLiteral("8,900.00 Dr."));
        QCOMPARE(focusName(), QStringLiteral("cboInstallmentNo"));
        press(Qt::Key_Return);
        QCOMPARE(child<QLabel>(w, "lblInstallmentBal")->text(), QStringLiteral("Installment Bal. = 0"));
        QCOMPARE(focusName(), QStringLiteral("txtPenalCharges"));
        type(QStringLiteral("75"));
        child<QPushButton>(w, "cmdSave")->click();
        // Its number box was left empty: the save names the number taken.
        QCOMPARE(boxes.lastText(), QStringLiteral("Expense Voucher Transaction Saved as number 1"));
        QCOMPARE(db::scalar(db::CompanyDatabase,
                     QStringLiteral("SELECT InstallmentID FROM Voucher WHERE TransactionType = 'Expense Voucher'"))
                     .toInt(),
            1001);
        QVERIFY(child<QLineEdit>(w, "txtCaseID")->text().isEmpty());
    }

    // A penal charge on an installment received before its due date is
    // refused at Save, naming the installment, its due date and the date it
    // was received; nothing is written and the focus goes back to the penal
    // charges. The same installment takes a cheque-bounce charge.
    void penalChargeOnAnInstallmentPaidInTimeRefused()
    {
        addReceipt(210, 5, QStringLiteral("2024-09-05"), 2000, {{1006, 2000}});
        testing::MessageRecorder boxes;
        QPointer<frmExpenseVoucher> w = openWindow<frmExpenseVoucher>("frmExpenseVoucher");
        QVERIFY(w);
        QVERIFY(activate(w));
        lookUpCase(w);
        QCOMPARE(focusName(), QStringLiteral("cboInstallmentNo"));
        press(Qt::Key_End);
        press(Qt::Key_Return);
        QCOMPARE(child<QComboBox>(w, "cboInstallmentNo")->currentText(), QStringLiteral("6"));
        QCOMPARE(focusName(), QStringLiteral("txtPenalCharges"));
        type(QStringLiteral("100"));
        for (int i = 0; i < 4; ++i)
            press(Qt::Key_Return);
        QCOMPARE(focusName(), QStringLiteral("txtLongNarration"));
        press(Qt::Key_F2);
        QCOMPARE(focusName(), QStringLiteral("cmdSave"));
        const int before = voucherRows();
        press(Qt::Key_F2);
        QCOMPARE(boxes.lastText(),
            QStringLiteral("Installment 6 (due on 05-11-2024) was received on 05-09-2024: a penal charge is raised "
                           "only on an installment received after its due date or unpaid past it."));
        QCOMPARE(voucherRows(), before);
        QCOMPARE(focusName(), QStringLiteral("txtPenalCharges"));

        child<QLineEdit>(w, "txtPenalCharges")->selectAll();
        press(Qt::Key_Backspace);
        press(Qt::Key_Return);
        type(QStringLiteral("250"));
        child<QLineEdit>(w, "txtLongNarration")->setFocus();
        press(Qt::Key_F2);
        press(Qt::Key_F2);
        QCOMPARE(boxes.lastText(), QStringLiteral("Expense Voucher Transaction Saved as number 1"));
        QCOMPARE(linesOf(db::scalar(db::CompanyDatabase,
                     QStringLiteral("SELECT VoucherID FROM Voucher WHERE TransactionType = 'Expense Voucher' "
                                    "AND InstallmentID = 1006")).toLongLong()),
            (QStringList{"5000:D:250", "20:C:250"}));
    }

    void expenseFiguresStandAsOnTheVoucherDate()
    {
        // On 20-07-2024 the hirer owes 9,000.00, all of it on the case: the
        // receipt of 01-08, the charges of 01-08 and 01-12 come later.
        testing::MessageRecorder boxes;
        QPointer<frmExpenseVoucher> w = openWindow<frmExpenseVoucher>("frmExpenseVoucher");
        QVERIFY(activate(w));
        child<QDateEdit>(w, "dtpDate")->setDate(QDate(2024, 7, 20));
        child<QLineEdit>(w, "txtCaseNo")->setFocus();
        type(kCaseNo);
        press(Qt::Key_Return);
        QCOMPARE(child<QLabel>(w, "lblCaseBalance")->text(), QStringLiteral("Case Balance: 9,000.00 Dr."));
        QCOMPARE(child<QLabel>(w, "lblBalance")->text(), QStringLiteral("Ledger Balance: 9,000.00 Dr."));
        QCOMPARE(child<QLabel>(w, "lblLedgerBal")->text(), QStringLiteral("Ledger Bal: 0.00 Dr."));
        QVERIFY(boxes.shown().isEmpty());
    }

    void closingThatLeavesTheHirerInCreditAsks()
    {
        // The installments paid but for the deposit, and 4,050 more taken on
        // the ledger: with the deposit refunded the case stands at 0 and the
        // hirer holds 3,800.00 beyond it. The save names the credit; No
        // leaves the closing unsaved.
        addReceiptInOrder(210, 5, QStringLiteral("2024-08-10"), 7400);
        addLedgerReceipt(950, 1, QStringLiteral("2024-08-12"), 4050);
        testing::MessageRecorder boxes;
        QPointer<frmCloseCase> w = openWindow<frmCloseCase>("frmCloseCase");
        QVERIFY(activate(w));
        child<QDateEdit>(w, "dtpDate")->setDate(QDate(2024, 8, 20));
        child<QLineEdit>(w, "txtCaseNo")->setFocus();
        type(kCaseNo);
        press(Qt::Key_Return);
        QCOMPARE(child<QLineEdit>(w, "txtCaseBalance")->text(), QStringLiteral("1,500.00"));
        QCOMPARE(child<QLineEdit>(w, "txtLedgerBalance")->text(), QStringLiteral("3,800.00 Cr."));
        child<QCheckBox>(w, "chkRefundContingency")->setChecked(true);
        child<QLineEdit>(w, "txtAmount")->setText(QStringLiteral("1500"));
        const int rowsBefore = voucherRows();
        boxes.clear();
        boxes.answer(msg::Answer::No);
        child<QLineEdit>(w, "txtLongNarration")->setFocus();
        press(Qt::Key_F2);
        press(Qt::Key_F2);
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.lastText(), QStringLiteral("The hirer holds 3,800.00 Cr. after this closing, not 0.00.\r"
                                                  "Do you want to close the case with this balance?"));
        QCOMPARE(voucherRows(), rowsBefore);
        QVERIFY(!IsCaseClosed(kCase));
    }

    // A case paid off in either posting setting, looked up by keys in the
    // Refund window and in Close a Case: both show what the books hold,
    // the hirer owing the deposit until it is refunded where the books hold
    // it, nothing where they do not; the closing then saves with F2 and no
    // question, and leaves the hirer owing nothing.
    void paidOffCaseClosesAtWhatTheBooksHold_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("owed");    // the case balance shown
        QTest::addColumn<QString>("deposit"); // what is left of the deposit
        QTest::newRow("booked at entry") << "N" << "30.00" << "30.00";
        QTest::newRow("hire charges booked at receipt") << "Y" << "0.00" << "0.00";
    }
    void paidOffCaseClosesAtWhatTheBooksHold()
    {
        QFETCH(QString, option);
        QFETCH(QString, owed);
        QFETCH(QString, deposit);
        casefix::setReceiptBased(option);
        const qint64 id = addDepositCase();
        const QDate paid(2025, 3, 10);
        payInstallments(id, QDate(2024, 12, 10), 7);
        payInstallments(id, paid, 5);
        testing::MessageRecorder boxes;

        QPointer<frmRefund> refund = openWindow<frmRefund>("frmRefund");
        QVERIFY(activate(refund));
        child<QDateEdit>(refund, "dtpDate")->setDate(paid);
        child<QLineEdit>(refund, "txtCaseNo")->setFocus();
        type(QStringLiteral("13B"));
        press(Qt::Key_Return);
        QCOMPARE(child<QLineEdit>(refund, "txtAccountName")->text(), QStringLiteral("Gita Devi"));
        QCOMPARE(child<QLabel>(refund, "lblCaseBalance")->text(), QStringLiteral("Case Balance: %1 Dr.").arg(owed));
        QCOMPARE(child<QLabel>(refund, "lblContingencyBalance")->text(), QStringLiteral("Contingency Bal.: ") + deposit);
        refund->close();
        flush();

        QPointer<frmCloseCase> w = openWindow<frmCloseCase>("frmCloseCase");
        QVERIFY(activate(w));
        child<QDateEdit>(w, "dtpDate")->setDate(paid);
        child<QLineEdit>(w, "txtVchNo")->setText(QStringLiteral("9"));
        child<QLineEdit>(w, "txtCaseNo")->setFocus();
        type(QStringLiteral("13B"));
        press(Qt::Key_Return);
        QCOMPARE(child<QLineEdit>(w, "txtAccountName")->text(), QStringLiteral("Gita Devi"));
        QCOMPARE(child<QLineEdit>(w, "txtCaseBalance")->text(), owed);
        QCOMPARE(child<QLineEdit>(w, "txtContingencyBalance")->text(), deposit);
        QCOMPARE(child<QLineEdit>(w, "txtLedgerBalance")->text(), QStringLiteral("0.00 Dr."));
        if (deposit != QLatin1String("0.00")) {
            child<QCheckBox>(w, "chkRefundContingency")->setChecked(true);
            child<QLineEdit>(w, "txtAmount")->setFocus();
            type(deposit);
        }
        child<QLineEdit>(w, "txtLongNarration")->setFocus();
        boxes.clear();
        boxes.answer(msg::Answer::Ok);
        boxes.answer(msg::Answer::No); // no NOC printed
        press(Qt::Key_F2);
        press(Qt::Key_F2);
        QCOMPARE(boxes.shown().size(), 2);
        QCOMPARE(boxes.shown().first().text, QStringLiteral("Close Case Transaction Saved"));
        QCOMPARE(boxes.lastText(), closure::kPrintNocQuestion);
        QVERIFY(IsCaseClosed(id));
        QCOMPARE(amounts::Paise(GetAccountBalance(casefix::kOtherParty).value()), 0);
        QCOMPARE(amounts::Paise(GetContingencyBalanceAsOn(id, paid).value()), 0);
    }

    void closingQuestionNamesTheHirersLedger()
    {
        // A case booking its hire charges at receipt has posted neither them
        // nor its deposit at entry: on 20-08-2024 its case balance reads
        // 8,900.00 while the hirer's ledger, which the closing leaves as it
        // is, reads 5,650.00. The question names the ledger's figure.
        exec(QStringLiteral("DELETE FROM Tran WHERE VoucherID = ? AND AccountID IN (26, 62)"), {kCase});
        exec(QStringLiteral("UPDATE Tran SET Amount = 8500 WHERE VoucherID = ? AND AccountID = ?"),
            {kCase, casefix::kParty});
        exec(QStringLiteral("UPDATE Voucher SET ContingencyDeposit = 0 WHERE VoucherID = ?"), {kCase});
        cases::RecordHireChargesBasis(kCase, true);
        testing::MessageRecorder boxes;
        QPointer<frmCloseCase> w = openWindow<frmCloseCase>("frmCloseCase");
        QVERIFY(activate(w));
        child<QDateEdit>(w, "dtpDate")->setDate(QDate(2024, 8, 20));
        child<QLineEdit>(w, "txtCaseNo")->setFocus();
        type(kCaseNo);
        press(Qt::Key_Return);
        QCOMPARE(child<QLineEdit>(w, "txtCaseBalance")->text(), QStringLiteral("8,900.00"));
        boxes.answer(msg::Answer::No);
        child<QLineEdit>(w, "txtLongNarration")->setFocus();
        press(Qt::Key_F2);
        press(Qt::Key_F2);
        QCOMPARE(boxes.lastText(), QStringLiteral("The hirer owes 5,650.00 Dr. after this closing, not 0.00.\r"
                                                  "Do you want to close the case with this balance?"));
        QVERIFY(!IsCaseClosed(kCase));
    }

    void storedClosingOutsideTheSessionKeepsItsDate()
    {
        // The case opened in the year before, which the company holds.
        exec(QStringLiteral("INSERT INTO Session (SessionID, SessionName, StartDate, EndDate) "
                            "VALUES (2, '2023-2024', '2023-04-01', '2024-03-31')"));
        exec(QStringLiteral("UPDATE Voucher SET Date = '2024-03-01' WHERE VoucherID = ?"), {kCase});
        exec(QStringLiteral("UPDATE Tran SET Date = '2024-03-01' WHERE VoucherID = ?"), {kCase});
        // Closed before its receipts were taken: they are not in the books.
        receipts::DeleteReceipt(records::ReadVoucher(200), 0, kCase);
        receipts::DeleteReceipt(records::ReadVoucher(201), 0, kCase);
        closure::CloseCaseEntry e;
        e.caseId = kCase;
        e.caseNo = kCaseNo;
        e.date = QDate(2024, 3, 20); // before the session
        e.accountId = casefix::kParty;
        e.accountName = QStringLiteral("Ramesh Kumar");
        e.rebate = true;
        e.rebateAccountId = closure::kRebateAccount;
        e.rebateAccountName = QStringLiteral("Rebate");
        e.rebateAmount = QStringLiteral("300");
        e.acceptedBalance = closure::BalanceAfterClosing(e);
        const qint64 id = closure::SaveCloseCase(e).voucherId;

        testing::MessageRecorder boxes;
        OpenRequest r;
        r.entryMode = 1;
        r.recordId = id;
        QPointer<frmCloseCase> w = qobject_cast<frmCloseCase*>(WindowRegistry::open(QStringLiteral("frmCloseCase"), r));
        QVERIFY(activate(w));
        QCOMPARE(child<QDateEdit>(w, "dtpDate")->date(), QDate(2024, 3, 20));
        QVERIFY(child<QLineEdit>(w, "txtCaseNo")->isReadOnly());
        QVERIFY(child<QPushButton>(w, "cmdDelete")->isEnabled());
        QVERIFY(child<QCheckBox>(w, "chkRebateHireCharges")->isChecked());
        QCOMPARE(child<QLineEdit>(w, "txtAccountID2")->text(), QStringLiteral("42"));
        QCOMPARE(child<QLineEdit>(w, "txtRebateAmount")->text(), QStringLiteral("300"));
        // The certificate is refused while 11,700.00 is owed on 20-03-2024.
        child<QPushButton>(w, "cmdNOC1")->click();
        QCOMPARE(boxes.lastText(), closure::NocRefusedText(11700));
        QVERIFY(!WindowRegistry::find(QStringLiteral("frmCRViewer")));
        boxes.answer(msg::Answer::Yes); // closed with that balance
        boxes.answer(msg::Answer::Ok);
        child<QPushButton>(w, "cmdSave")->click();
        flush();
        QVERIFY(!w); // a stored closing closes once saved
        QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT Date FROM Voucher WHERE VoucherID = ?"), {id})
                     .toString(),
            QStringLiteral("2024-03-20"));
        QCOMPARE(linesOf(id), (QStringList{"5000:C:300", "42:D:300"}));

        // Deleted from the window: the case opens again.
        w = qobject_cast<frmCloseCase*>(WindowRegistry::open(QStringLiteral("frmCloseCase"), r));
        QVERIFY(activate(w));
        boxes.clear();
        child<QPushButton>(w, "cmdDelete")->click();
        flush();
        QVERIFY(!w);
        QVERIFY(boxes.shown().at(0).text.startsWith(QStringLiteral("Date: 20-03-2024\rType: Close Case\r")));
        QCOMPARE(boxes.lastText(), casevouchers::kVoucherDeleted);
        QCOMPARE(closure::LookUpClosingCase(kCaseNo, QDate(2024, 8, 20)).result,
            closure::ClosingLookup::Result::Found);
    }

    void settledClosingShowsNocAndForm35Apart()
    {
        testing::MessageRecorder boxes;
        QPointer<frmCloseCase> w = enterSettledClosing();
        QVERIFY(w);
        boxes.clear();
        boxes.answer(msg::Answer::Ok);
        boxes.answer(msg::Answer::Yes); // print the NOC
        child<QPushButton>(w, "cmdSave")->click();
        flush();
        QCOMPARE(boxes.shown().size(), 2);
        QCOMPARE(boxes.shown().at(1).text, closure::kPrintNocQuestion);
        // Both printouts stay in sight, each in a viewer of its own.
        QStringList shown;
        for (ChildWindow* v : WindowRegistry::openWindows())
            if (auto* viewer = qobject_cast<frmCRViewer*>(v)) {
                QVERIFY(viewer->panel()->document());
                shown << viewer->reportRequest().file;
            }
        QCOMPARE(shown, (QStringList{closure::kNocLayout, closure::kForm35Layout}));
        QVERIFY(w);
        QCOMPARE(child<QLineEdit>(w, "txtCaseNo")->text(), kCaseNo);
        // The closing is saved: the window closes without asking to cancel it.
        boxes.clear();
        QVERIFY(activate(w));
        child<QPushButton>(w, "cmdClose")->click();
        flush();
        QVERIFY(!w);
        QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
        QVERIFY(IsCaseClosed(kCase));
    }

    // In the main window the printouts of a settled closing come up in front
    // of the closing window, also once the desktop hands the main window
    // back after the closing's message boxes.
    void viewersOfTheClosingComeInFront()
    {
        QMainWindow main;
        auto* area = new QMdiArea;
        main.setCentralWidget(area);
        main.resize(1280, 900);
        WindowRegistry::setHost(area);
        const auto noHost = qScopeGuard([] { WindowRegistry::setHost(nullptr); });
        QVERIFY(activate(&main));
        QPointer<frmCloseCase> w;
        {
            testing::MessageRecorder boxes;
            w = enterSettledClosing();
        }
        QVERIFY(w);
        child<QPushButton>(w, "cmdSave")->setFocus();
        {
            ActivatingBoxes boxes;
            child<QPushButton>(w, "cmdSave")->click();
            QCOMPARE(boxes.texts.size(), 2);
        }
        // The last box has gone: the desktop activates the main window again.
        QVERIFY(activate(&main));
        flush();
        QMdiSubWindow* front = area->currentSubWindow();
        QVERIFY(front);
        auto* viewer = qobject_cast<frmCRViewer*>(front->widget());
        QVERIFY2(viewer, qPrintable(front->widget()->objectName()));
        QCOMPARE(viewer->reportRequest().file, closure::kForm35Layout);
        QCOMPARE(area->subWindowList(QMdiArea::StackingOrder).last(), front);
        QVERIFY(w);
    }

    // Each case looked up shows its own hirer's current balance and what is
    // left of its deposit after the refunds made of it, also after a closing
    // of another hirer's case was saved in the window.
    void closingLookupShowsTheCasesOwnFigures_data()
    {
        QTest::addColumn<QList<double>>("refunds"); // of the deposit of 1,500.00, before the closing
        QTest::addColumn<QString>("depositLeft");
        QTest::newRow("nothing refunded") << QList<double>{} << "1,500.00";
        QTest::newRow("refunded twice") << QList<double>{234.10, 345.20} << "920.70";
    }
    void closingLookupShowsTheCasesOwnFigures()
    {
        QFETCH(QList<double>, refunds);
        QFETCH(QString, depositLeft);
        const qint64 other = casefix::addOtherHirerCase();
        exec(QStringLiteral("UPDATE Voucher SET Date = '2024-05-01' WHERE VoucherID = ?"), {other});
        qint64 id = 800;
        for (const double amount : refunds) {
            exec(QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, CaseID, AccountID, "
                                "AccountName, TotalAmount, ProcessName) VALUES (?, 'Refund', ?, '2024-08-01', ?, ?, "
                                "'Ramesh Kumar', ?, 'Contingency')"),
                {id, id - 799, kCase, casefix::kParty, amount});
            tranLine(id, QStringLiteral("2024-08-01"), 62, QStringLiteral("D"), amount);
            tranLine(id, QStringLiteral("2024-08-01"), casefix::kParty, QStringLiteral("C"), amount);
            ++id;
        }
        testing::MessageRecorder boxes;
        QPointer<frmCloseCase> w = openWindow<frmCloseCase>("frmCloseCase");
        QVERIFY(w);
        QVERIFY(activate(w));
        auto* txtCaseNo = child<QLineEdit>(w, "txtCaseNo");
        auto* lblBalance = child<QLabel>(w, "lblBalance");
        auto lookUp = [&](const QString& caseNo) {
            child<QDateEdit>(w, "dtpDate")->setDate(QDate(2024, 8, 20));
            child<QLineEdit>(w, "txtVchNo")->setText(QStringLiteral("9"));
            txtCaseNo->setFocus();
            txtCaseNo->clear();
            type(caseNo);
            press(Qt::Key_Return);
        };

        // Gita Devi's case, closed with what she owes.
        lookUp(QStringLiteral("13B"));
        QCOMPARE(child<QLineEdit>(w, "txtAccountName")->text(), QStringLiteral("Gita Devi"));
        const QString gita = vouchers::BalanceText(GetAccountBalance(casefix::kOtherParty).value());
        QCOMPARE(lblBalance->text(), gita);
        boxes.answer(msg::Answer::Yes);
        boxes.answer(msg::Answer::Ok);
        boxes.answer(msg::Answer::No);
        child<QPushButton>(w, "cmdSave")->click();
        QVERIFY(db::scalar(db::CompanyDatabase,
            QStringLiteral("SELECT 1 FROM Voucher WHERE TransactionType = 'Close Case' AND CaseID = ?"), {other})
                    .isValid());

        // The next case: its own hirer and its own deposit.
        lookUp(kCaseNo);
        QCOMPARE(child<QLineEdit>(w, "txtAccountName")->text(), QStringLiteral("Ramesh Kumar"));
        const QString ramesh = vouchers::BalanceText(GetAccountBalance(casefix::kParty).value());
        QVERIFY(ramesh != gita);
        QCOMPARE(lblBalance->text(), ramesh);
        QCOMPARE(child<QLineEdit>(w, "txtContingencyBalance")->text(), depositLeft);
    }

    // The Day Book's road to a voucher (a double-click on its row, then
    // Delete and Yes in the window it opens) holds the rule of every save: a
    // receipt of a closed case stays, and the clerk is told why.
    void dayBookDeleteOfAClosedCasesReceiptRefused()
    {
        closeTheCase();
        HostedWindows hosted;
        QVERIFY(activate(&hosted.main));
        testing::MessageRecorder boxes;
        auto* book = openWindow<frmDayBookTotal>("frmDayBookTotal");
        QVERIFY(book);
        QVERIFY(activate(book));
        child<QDateEdit>(book, "dtpFromDate")->setDate(QDate(2024, 8, 1));
        child<QDateEdit>(book, "dtpToDate")->setDate(QDate(2024, 8, 1));
        QTest::mouseClick(child<QPushButton>(book, "cmdOK"), Qt::LeftButton);
        auto* lv1 = child<QTableView>(book, "lv1");
        QTRY_VERIFY(lv1->model()->rowCount() > 0);
        int row = -1;
        for (int r = 0; r < lv1->model()->rowCount() && row < 0; ++r)
            if (lv1->model()->index(r, 0).data().toString() == QLatin1String("201"))
                row = r;
        QVERIFY(row >= 0);
        const QModelIndex cell = lv1->model()->index(row, 2);
        lv1->scrollTo(cell);
        const QPoint at = lv1->visualRect(cell).center();
        QTest::mouseClick(lv1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(lv1->viewport(), Qt::LeftButton, {}, at);
        ChildWindow* receipt = WindowRegistry::find(QStringLiteral("frmInstallmentReceiptWithInterest"));
        QVERIFY(receipt);
        QCOMPARE(hosted.area->currentSubWindow()->widget(), receipt);
        QCOMPARE(child<QLineEdit>(receipt, "txtVoucherID")->text(), QStringLiteral("201"));
        const QStringList lines = linesOf(201);
        boxes.answer(msg::Answer::Yes);
        child<QLineEdit>(receipt, "txtLongNarration")->setFocus();
        press(Qt::Key_L, Qt::AltModifier);
        QCOMPARE(boxes.shown().size(), 2);
        QVERIFY(boxes.shown().first().text.endsWith(QLatin1String("Are you sure you want to Delete this Voucher?")));
        QCOMPARE(boxes.lastText(), casevouchers::AlreadyClosedText(QDate(2024, 8, 20)));
        QCOMPARE(linesOf(201), lines);
        QVERIFY(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT 1 FROM Receipt WHERE VoucherID = 201")).isValid());
        QVERIFY(WindowRegistry::find(QStringLiteral("frmInstallmentReceiptWithInterest")));
    }

    // A refund opened from a register (through the voucher dispatcher) and
    // deleted by its keys: refused while its case is closed; once the
    // closing is deleted, the same keys delete it.
    void refundWindowDeleteOfAClosedCasesRefundRefused()
    {
        refunds::RefundEntry r;
        r.caseId = kCase;
        r.caseNo = kCaseNo;
        r.kind = refunds::kContingency;
        r.vchNo = QStringLiteral("3");
        r.date = QDate(2024, 8, 10);
        r.accountId = casefix::kParty;
        r.accountName = QStringLiteral("Ramesh Kumar");
        r.refundAccountId = closure::kContingencyAccount;
        r.refundAccountName = QStringLiteral("Contingency Deposit");
        r.amount = QStringLiteral("234.10");
        const qint64 refund = refunds::SaveRefund(r).voucherId;
        const qint64 closing = closeTheCase();
        HostedWindows hosted;
        QVERIFY(activate(&hosted.main));
        testing::MessageRecorder boxes;
        QVERIFY(OpenVoucherForModify(refund));
        QPointer<ChildWindow> w = WindowRegistry::find(QStringLiteral("frmRefund"));
        QVERIFY(w);
        QCOMPARE(hosted.area->currentSubWindow()->widget(), w.data());
        QCOMPARE(child<QLineEdit>(w, "txtAmount")->text(), QStringLiteral("234.1"));
        // The room this refund has of the deposit, its own amount aside.
        QCOMPARE(child<QLabel>(w, "lblContingencyBalance")->text(), QStringLiteral("Contingency Bal.: 1,500.00"));
        boxes.answer(msg::Answer::Yes);
        child<QLineEdit>(w, "txtLongNarration")->setFocus();
        press(Qt::Key_L, Qt::AltModifier);
        QCOMPARE(boxes.lastText(), casevouchers::AlreadyClosedText(QDate(2024, 8, 20)));
        QCOMPARE(linesOf(refund).size(), 2);
        QVERIFY(w);

        QVERIFY(closure::DeleteCloseCase(records::ReadVoucher(closing)));
        boxes.answer(msg::Answer::Yes);
        press(Qt::Key_L, Qt::AltModifier);
        QCOMPARE(boxes.lastText(), casevouchers::kVoucherDeleted);
        QVERIFY(linesOf(refund).isEmpty());
    }

    // A money box takes no third decimal, in every window: "42635.995"
    // typed holds 42635.99, a digit typed after the paise is refused even
    // with the cursor moved in front of them, and the box takes a paisa
    // typed over one it holds or a digit before the point.
    void moneyBoxesTakeNoThirdDecimal_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("tick");
        QTest::addColumn<QString>("box");
        QTest::newRow("refund amount") << "frmRefund" << "" << "txtAmount";
        QTest::newRow("close a case, refund") << "frmCloseCase" << "chkRefundContingency" << "txtAmount";
        QTest::newRow("close a case, rebate") << "frmCloseCase" << "chkRebateHireCharges" << "txtRebateAmount";
        QTest::newRow("expense voucher, penal charges") << "frmExpenseVoucher" << "" << "txtPenalCharges";
        QTest::newRow("expense voucher, interest") << "frmExpenseVoucher" << "" << "txtBIAInterest";
    }
    void moneyBoxesTakeNoThirdDecimal()
    {
        QFETCH(QString, window);
        QFETCH(QString, tick);
        QFETCH(QString, box);
        testing::MessageRecorder boxes;
        QPointer<ChildWindow> w = openWindow<ChildWindow>(window.toLatin1().constData());
        QVERIFY(w && activate(w));
        if (!tick.isEmpty())
            child<QCheckBox>(w, tick.toLatin1().constData())->setChecked(true);
        auto* amount = child<QLineEdit>(w, box.toLatin1().constData());
        QVERIFY(amount && amount->isVisible() && amount->isEnabled());
        amount->setFocus();
        amount->selectAll();
        type(QStringLiteral("42635.995"));
        QCOMPARE(amount->text(), QStringLiteral("42635.99"));
        amount->setCursorPosition(amount->text().indexOf(QLatin1Char('.')) + 1);
        type(QStringLiteral("4"));
        QCOMPARE(amount->text(), QStringLiteral("42635.99"));
        amount->setSelection(amount->text().size() - 1, 1);
        type(QStringLiteral("5"));
        QCOMPARE(amount->text(), QStringLiteral("42635.95"));
        amount->setCursorPosition(0);
        type(QStringLiteral("1"));
        QCOMPARE(amount->text(), QStringLiteral("142635.95"));
        QVERIFY(boxes.shown().isEmpty());
    }

    void closingAsksOnlyAfterAnEnter()
    {
        testing::MessageRecorder boxes;
        QPointer<frmExpenseVoucher> w = openWindow<frmExpenseVoucher>("frmExpenseVoucher");
        QVERIFY(activate(w));
        child<QLineEdit>(w, "txtPenalCharges")->setFocus();
        type(QStringLiteral("10"));
        child<QPushButton>(w, "cmdClose")->click();
        flush();
        QVERIFY(!w);
        QVERIFY(boxes.shown().isEmpty());

        w = openWindow<frmExpenseVoucher>("frmExpenseVoucher");
        QVERIFY(activate(w));
        child<QLineEdit>(w, "txtPenalCharges")->setFocus();
        press(Qt::Key_Return);
        boxes.answer(msg::Answer::No);
        press(Qt::Key_Escape);
        flush();
        QVERIFY(w);
        QCOMPARE(boxes.lastText(), casevouchers::kCancelQuestion);
    }
};

QTEST_MAIN(TestCaseVoucherWindows)
#include "tst_casevoucherwindows.moc"
