#pragma once
// A company's two years with a running case across the year end, for the
// tests of the take-over and the change run again: the old year open as
// the company database, listed in the company list, its next year made by
// the change.

#include "CaseFixtures.h"
#include "OldCaseFixtures.h"
#include "cases/OldCaseRecord.h"
#include "cases/ReceiptEngine.h"
#include "common/TestSupport.h"
#include "data/DbModule.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "vouchers/NumberText.h"
#include "yearend/YearChange.h"

#include <functional>

// Case 2 of the hirer across the year end, kept in whole rupees so that
// its installments make its agreed value: 43,500 lent over 9 installments
// of 5,500 from 1 August 2024 with hire charges 6,000 (666.67 an
// installment, the last 666.64), no deposit. Its first installments are
// paid in the old year; the next year takes it over.
namespace twoyears {

inline const QDate kStart(2025, 4, 1), kEnd(2026, 3, 31);

inline const QString kHirer = QStringLiteral("Ramesh Kumar");

inline cases::CaseRecord newCase()
{
    cases::CaseRecord r;
    r.accountId = casefix::kParty;
    r.accountName = kHirer;
    r.accountId1 = casefix::kBank;
    r.accountName1 = QStringLiteral("State Bank");
    r.calculationMethod = QStringLiteral("Flat");
    r.caseNo = QStringLiteral("2");
    r.date = QDate(2024, 7, 1);
    r.noOfInstallments = 9;
    r.disbursment = 43500;
    r.hireCharges = 6000;
    r.agreedValue = 49500;
    r.installmentFirst = 5500;
    r.installmentRest = 5500;
    r.hireChargesFirst = 666.67;
    r.hireChargesRest = 666.67;
    r.installmentDueDate = QDate(2024, 8, 1);
    r.expiryDate = QDate(2025, 4, 1);
    r.installments.clear();
    double balance = 43500;
    for (int n = 1; n <= 9; ++n) {
        cases::InstallmentRow i;
        i.installmentNo = n;
        i.dueDate = QDate(2024, 8, 1).addMonths(n - 1).toString(QStringLiteral("dd-MM-yyyy"));
        i.installmentAmt = 5500;
        i.hireChargesAmt = n < 9 ? 666.67 : 666.64;
        i.capitalAmt = n < 9 ? 4833.33 : 4833.36;
        balance = amounts::Rounded(balance - i.capitalAmt);
        i.capitalBalance = balance;
        r.installments << i;
    }
    return r;
}

// The hirer's balance (debit positive), in paise.
inline qint64 hirerBalance()
{
    return amounts::Paise(casefix::value(QStringLiteral(
        "SELECT (CASE a.DC WHEN 'C' THEN -a.OpBal ELSE a.OpBal END) + IFNULL((SELECT SUM(CASE t.DC WHEN 'D' "
        "THEN t.Amount ELSE -t.Amount END) FROM Tran t WHERE t.AccountID = a.AccountID), 0) FROM Account a "
        "WHERE a.AccountID = ?"), {casefix::kParty}).toDouble());
}

inline cases::OldCaseBoxes boxes(int pending)
{
    cases::OldCaseBoxes b;
    b.calculationMethod = QStringLiteral("Flat");
    b.disbursment = QStringLiteral("43500");
    b.noOfInstallments = QStringLiteral("9");
    b.hireCharges = QStringLiteral("6000");
    b.balanceInstallments = QString::number(pending);
    b.firstDueDate = QDate(2024, 8, 1);
    return b;
}

// The Old Case record's balances for the installments it holds and the
// actual balance given: the case balance their sum, the difference what
// lies between.
inline void balance(cases::OldCaseRecord& o, double actual)
{
    o.caseBalance = amounts::Rounded(cases::PendingInstallmentsPaise(o) / 100.0);
    o.caseDC = QStringLiteral("D");
    o.actualBalance = std::abs(actual);
    o.actualDC = actual < 0 ? QStringLiteral("C") : QStringLiteral("D");
    const double difference = amounts::Rounded(actual - o.caseBalance);
    o.differenceAmt = std::abs(difference);
    o.differenceDC = difference < 0 ? QStringLiteral("C") : QStringLiteral("D");
}

// The take-over as the window makes it: the installments from firstPending
// on, against the hirer's opening balance.
inline cases::OldCaseRecord takeOver(int firstPending)
{
    cases::OldCaseBoxes b = boxes(10 - firstPending);
    cases::OldCaseRecord o;
    o.c = newCase();
    o.c.transactionType = cases::kOldCase;
    o.c.date = QDate(2025, 4, 5);
    o.c.installments = cases::TickedInstallments(oldfix::calculated(b));
    o.balanceInstallments = o.c.installments.size();
    balance(o, hirerBalance() / 100.0);
    return o;
}

// The stored case as the window gives it back to the save.
inline cases::OldCaseRecord reloaded(qint64 id)
{
    cases::OldCaseRecord o = *cases::LoadOldCase(id);
    cases::OldCaseBoxes b = boxes(int(o.c.installments.size()));
    oldfix::calculated(b);
    o.c.installments = cases::TickedInstallments(cases::LoadedSchedule(b, o.c.installments));
    return o;
}

// A receipt of the case's next installments, as many as named, with what
// the hirer owes beyond them taken first.
inline receipts::SavedReceipt pay(qint64 caseId, const QDate& on, int installments, double ledgerPart = 0)
{
    receipts::ReceiptEntry e;
    e.caseId = caseId;
    e.caseNo = QStringLiteral("2");
    e.accountId = casefix::kParty;
    e.accountName = kHirer;
    e.paymentAccountId = casefix::kBank;
    e.paymentAccountName = QStringLiteral("State Bank");
    e.date = on;
    e.lines = receipts::ListOutstandingInstallments(caseId);
    double part = 0;
    for (int k = 0; k < installments && k < e.lines.size(); ++k)
        part += vouchers::NumericValue(e.lines.at(k).outstanding);
    e.installmentPart = amounts::Rounded(part);
    e.ledgerPart = ledgerPart;
    receipts::AllocateOverInstallments(e.lines, e.installmentPart);
    return receipts::SaveReceipt(e);
}

// The income of the account in the books open now, in paise.
inline qint64 income(qint64 account)
{
    return amounts::Paise(casefix::value(QStringLiteral(
        "SELECT TOTAL(CASE DC WHEN 'C' THEN Amount ELSE -Amount END) FROM Tran WHERE AccountID = ?"), {account})
                              .toDouble());
}

// The two years of a company of the option given, the case opened and its
// first installments (up to paidThere) paid in the old year, run as given
// before the change, the year changed. Both databases closed after.
struct Years {
    QString oldYear, nextYear;
    qint64 caseId = 0;

    void open(const QString& folder) const { db::open(db::CompanyDatabase, paths::join(folder, kCompanyDbName)); }
    // The change run again on the old year.
    bool rerun(yearchange::Result* said = nullptr) const
    {
        const yearchange::Result r = yearchange::changeYear(testing::grantFor(oldYear), oldYear, kStart, kEnd, {},
            testing::grantFor(nextYear));
        if (said)
            *said = r;
        return r.status == yearchange::Status::OpeningsUpdated && r.casesToCheck.isEmpty();
    }
};

inline Years changed(const QString& oldYear, const QString& option, int paidThere,
    const std::function<void(qint64)>& before = {})
{
    Years y;
    y.oldYear = oldYear;
    casefix::registerCompanyYear(oldYear);
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Account SET OpBal = 200000, DC = 'D' WHERE AccountID = ?"),
        {casefix::kBank});
    casefix::setReceiptBased(option);
    y.caseId = cases::SaveNewCase(newCase()).voucherId;
    pay(y.caseId, QDate(2024, 12, 5), paidThere);
    if (before)
        before(y.caseId);
    const yearchange::Result made = yearchange::changeYear(testing::grantFor(oldYear), oldYear, kStart, kEnd);
    db::close(db::CompanyDatabase);
    if (made.status != yearchange::Status::Changed)
        return y;
    y.nextYear = made.folder;
    return y;
}

} // namespace twoyears
