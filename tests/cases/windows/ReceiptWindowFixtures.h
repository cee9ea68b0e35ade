#pragma once
// A signed-in company with one case for the installment receipt windows, and
// the helpers their tests share.

#include "../CaseFixtures.h"
#include "../../vouchers/windows/VoucherWindowFixtures.h"
#include "cases/ReceiptEngine.h"
#include "ui/windows/frmSearch.h"
#include "vouchers/VoucherNumbering.h"

#include <QtTest>

#include <functional>

namespace rwfix {

class ReceiptCompany : public testing::TempCompany {
public:
    ReceiptCompany()
    {
        casefix::prepareCompany();
        vfix::addUser(1, QStringLiteral("admin"), QStringLiteral("Asha Rao"), QStringLiteral("Accountant"));
        shared::CurrentUserID = 1;
        shared::SignedIn = true;
        // No print question after a save.
        db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Options SET AskForBillPrinting = 'N'"));
        caseId = cases::SaveNewCase(casefix::fullCase()).voucherId;
    }
    ~ReceiptCompany()
    {
        {
            testing::MessageRecorder boxes;
            for (ChildWindow* w : WindowRegistry::openWindows())
                if (w)
                    w->close();
            wfix::flush();
        }
        shared::CurrentUserID = 0;
        shared::CurrentSessionID = 0;
        shared::SignedIn = false;
    }
    qint64 caseId = 0;
};

inline int count(const QString& sql, const QVariantList& values = {})
{
    return db::scalar(db::CompanyDatabase, sql, values).toInt();
}

template <typename T>
T* child(QWidget* w, const char* name)
{
    return w->findChild<T*>(QString::fromLatin1(name));
}

inline ChildWindow* openWindow(const QString& name, int entryMode = 0, qint64 id = 0)
{
    OpenRequest r;
    r.entryMode = entryMode;
    r.recordId = id;
    return WindowRegistry::open(name, r);
}

// The receipt window of that class, opened through the registry under its
// class name.
template <typename Window>
Window* openAs(int entryMode = 0, qint64 id = 0)
{
    return qobject_cast<Window*>(openWindow(QString::fromLatin1(Window::staticMetaObject.className()), entryMode, id));
}

// The date set (when given), the case number typed into the case box and
// Enter pressed there: the window's own lookup.
inline void enterCase(QWidget* w, const QString& caseNo, const QDate& date = {})
{
    if (date.isValid())
        child<QDateEdit>(w, "dtpDate")->setDate(date);
    child<QLineEdit>(w, "txtCaseNo")->setFocus();
    wfix::type(caseNo);
    wfix::press(Qt::Key_Return);
}

// F4 in the case box and the case of that number chosen in the case search
// with Enter: the pick road to a case.
inline bool pickCase(QWidget* w, const QString& caseNo)
{
    child<QLineEdit>(w, "txtCaseNo")->setFocus();
    wfix::press(Qt::Key_F4);
    frmSearch* search = nullptr;
    for (ChildWindow* c : WindowRegistry::openWindows())
        if (auto* s = qobject_cast<frmSearch*>(c))
            search = s;
    if (!search)
        return false;
    QTest::keyClicks(search->box(2), caseNo);
    if (search->list()->topLevelItemCount() != 1)
        return false;
    search->list()->setCurrentItem(search->list()->topLevelItem(0));
    QTest::keyClick(search->list(), Qt::Key_Return);
    wfix::flush();
    return wfix::activate(w);
}

// A receipt number at save, by the receipts' scheme: an empty box or 0
// stores the next number under "Automatic" and "Manual" alike, as on every
// road; a number that is no whole number from 1 is refused under either
// with the number box's own message. setNumbering sets the row's scheme.
inline void emptyNumberData()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("refusal");
    const auto notWhole = [](const QString& typed) {
        return numbering::NumberOutOfRange::notWhole(typed.toDouble(), numbering::kVchNoBox, typed).description();
    };
    QTest::newRow("automatic, empty") << QStringLiteral("Automatic") << QString() << true << QString();
    QTest::newRow("automatic, 0") << QStringLiteral("Automatic") << QStringLiteral("0") << true << QString();
    QTest::newRow("manual, empty") << QStringLiteral("Manual") << QString() << true << QString();
    QTest::newRow("manual, 0") << QStringLiteral("Manual") << QStringLiteral("0") << true << QString();
    QTest::newRow("automatic, 12.5") << QStringLiteral("Automatic") << QStringLiteral("12.5") << false
                                     << notWhole(QStringLiteral("12.5"));
    QTest::newRow("manual, 0.001") << QStringLiteral("Manual") << QStringLiteral("0.001") << false
                                   << notWhole(QStringLiteral("0.001"));
}
inline void setNumbering(const QString& scheme)
{
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE VoucherNumbering SET Receipt = ?"), {scheme});
}
// What the save of such a receipt left, a receipt numbered 7 stored before:
// the new one under 8 with its rows, or the refusal with the focus in the
// number box and nothing new written.
inline void verifyEmptyNumberSave(const testing::MessageRecorder& boxes, bool saved, const QString& refusal)
{
    const QString receipts = QStringLiteral("SELECT count(*) FROM Voucher WHERE TransactionType = 'Installment Receipt'");
    if (saved) {
        QCOMPARE(boxes.lastText(), QStringLiteral("Installment Receipt Transaction Saved as number 8"));
        QCOMPARE(count(receipts + QStringLiteral(" AND VchNo = 8")), 1);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Receipt WHERE VchNo = 8")), 1);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Receipt WHERE VchNo = 0")), 0);
    } else {
        QCOMPARE(boxes.lastText(), refusal);
        QCOMPARE(wfix::focusName(), QStringLiteral("txtVchNo"));
        QCOMPARE(count(receipts), 1);
    }
    QCOMPARE(count(receipts + QStringLiteral(" AND VchNo = 0")), 0);
}
// A receipt of 220 on the fixture's case from the bank, before its lines.
inline receipts::ReceiptEntry receiptOf220(qint64 caseId, const QDate& date)
{
    receipts::ReceiptEntry e;
    e.caseId = caseId;
    e.caseNo = QStringLiteral("12A");
    e.accountId = casefix::kParty;
    e.accountName = QStringLiteral("Ramesh Kumar");
    e.paymentAccountId = casefix::kBank;
    e.paymentAccountName = QStringLiteral("State Bank");
    e.date = date;
    e.installmentPart = 220;
    return e;
}

// A stored receipt of the case: 220 over installments 1 and 2, without hire
// charges, as the earlier windows write it.
inline receipts::SavedReceipt storeReceipt(qint64 caseId, double vchNo = 0)
{
    receipts::ReceiptEntry e = receiptOf220(caseId, QDate(2024, 9, 1));
    e.vchNo = vchNo ? QString::number(vchNo) : QString();
    e.postHireCharges = false;
    e.lines = receipts::ListOutstandingInstallments(caseId, true);
    e.lines[0].ticked = e.lines[1].ticked = true;
    receipts::AllocateOverTickedInstallments(e.lines, 220);
    return receipts::SaveReceipt(e);
}

// The whole road for one row of emptyNumberData: a receipt numbered 7
// stored, the row's scheme, the window opened and taken by fill to a receipt
// of 110 on the next installment, the row's number typed over the box and
// Save clicked.
template <typename Window>
void saveWithEmptyNumber(qint64 caseId, const std::function<void(Window*)>& fill)
{
    QFETCH(QString, scheme);
    QFETCH(QString, typed);
    QFETCH(bool, saved);
    QFETCH(QString, refusal);
    storeReceipt(caseId, 7);
    setNumbering(scheme);
    testing::MessageRecorder boxes;
    QPointer<Window> w = openAs<Window>();
    QVERIFY(wfix::activate(w));
    fill(w);
    QLineEdit* number = child<QLineEdit>(w, "txtVchNo");
    number->setText(typed);
    // While the clerk is told the number stored, the box shows it.
    QStringList shownInTheBox;
    boxes.onShown([&](const msg::Shown&) { shownInTheBox << number->text(); });
    QTest::mouseClick(child<QPushButton>(w, "cmdSave"), Qt::LeftButton);
    verifyEmptyNumberSave(boxes, saved, refusal);
    if (saved)
        QCOMPARE(shownInTheBox.value(boxes.shown().size() - 1), QStringLiteral("8"));
}

// A stored receipt of the case as the live receipt window writes it: 220
// over installments 1 and 2, hire charges booked (an 'HP Charges' voucher in
// the receipt-based variant).
inline receipts::SavedReceipt storeLiveReceipt(qint64 caseId, const QDate& date)
{
    receipts::ReceiptEntry e = receiptOf220(caseId, date);
    e.lines = receipts::ListOutstandingInstallments(caseId);
    receipts::AllocateOverInstallments(e.lines, 220);
    return receipts::SaveReceipt(e);
}

// The installments' running totals agree with their Receipt rows.
inline bool totalsMatchReceipts(qint64 caseId)
{
    return count(QStringLiteral("SELECT count(*) FROM Installments i WHERE i.VoucherID = ? AND abs(IFNULL(i.ON1, 0) - "
                                "(SELECT TOTAL(r.ReceiptAmt) FROM Receipt r WHERE r.InstallmentID = i.InstallmentID)) "
                                "> 0.001"),
               {caseId})
        == 0;
}

// A receipt the live window stored, dated before the session, opened in an
// earlier receipt window: it can only be viewed or deleted, and its deletion
// takes its 'HP Charges' voucher with it.
template <typename Window>
void liveReceiptOutOfSessionViewedAndDeletedWhole(qint64 caseId)
{
    casefix::setCaseReceiptBased(caseId, QStringLiteral("Y"));
    // The books hold the session before the current one, and the case opened
    // in it, so that its receipt may be dated then too.
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Session (SessionID, SessionName, StartDate, EndDate, Active) "
                       "VALUES (9, '2023-2024', '2023-04-01', '2024-03-31', 'N')"));
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Voucher SET Date = '2024-03-01' WHERE VoucherID = ?"), {caseId});
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Tran SET Date = '2024-03-01' WHERE VoucherID = ?"), {caseId});
    const receipts::SavedReceipt saved = storeLiveReceipt(caseId, QDate(2024, 3, 20));
    QVERIFY(saved.hpChargesId != 0);
    testing::MessageRecorder boxes;
    QPointer<Window> w = openAs<Window>(1, saved.voucherId);
    QVERIFY(wfix::activate(w));
    QVERIFY(boxes.lastText().endsWith(QStringLiteral("outside the current session. It can only be viewed or deleted.")));
    child<QPushButton>(w, "cmdDelete")->click();
    QCOMPARE(boxes.lastText(), receipts::kVoucherDeleted);
    for (const qint64 id : {saved.voucherId, saved.hpChargesId}) {
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Voucher WHERE VoucherID = ?"), {id}), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Tran WHERE VoucherID = ?"), {id}), 0);
    }
    QVERIFY(totalsMatchReceipts(caseId));
}

} // namespace rwfix
