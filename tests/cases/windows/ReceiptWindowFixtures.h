#pragma once
// A signed-in company with one case for the installment receipt windows, and
// the helpers their tests share.

#include "../CaseFixtures.h"
#include "../../vouchers/windows/VoucherWindowFixtures.h"
#include "cases/ReceiptEngine.h"

#include <QtTest>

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
