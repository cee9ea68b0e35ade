#pragma once
// A case for the closure, refund and expense voucher tests, written straight
// into the tables so that every figure is known:
//   case 100 'HP-1' of Ramesh Kumar (5000): agreed value 12000, hire charges
//   2000, contingency deposit 1500, opened 01-05-2024, six installments of
//   2000 (hire part 300) due on the 5th, June to November 2024 (ids 1001-1006);
//   receipt 200 (Vch 1) on 10-07-2024 of 3000: installment 1001 in full and
//   1002 in part; receipt 201 (Vch 2) on 01-08-2024 of 100 on installment
//   1004 ahead of its date;
//   the party's ledger: the case 12000 debit, the receipts credited, a charge
//   of 250 on 01-08-2024 and one of 500 on 01-12-2024 (journals 300, 301).
// Every voucher balances: the case credits the bank 8500, Hire Charges 2000
// and Contingency Deposit 1500; a receipt debits the bank, a charge credits
// Penal Charges. The installments hold what their receipts took.
// Closed on 20-08-2024: case balance 8900, ledger beyond the case 250, the
// rebate proposed 600 (installments 1005 and 1006; 1004 has a receipt).

#include "cases/CaseFixtures.h"
#include "cases/ReceiptEngine.h"
#include "common/TestSupport.h"
#include "platform/Amounts.h"
#include "platform/Database.h"

#include <QDate>
#include <QSqlQuery>

#include <algorithm>

namespace closurefix {

inline constexpr qint64 kCase = 100;
inline const QString kCaseNo = QStringLiteral("HP-1");

inline void exec(const QString& sql, const QVariantList& values = {})
{
    db::exec(db::CompanyDatabase, sql, values);
}

// A line of the account, carrying its name.
inline void tranLine(qint64 voucherId, const QString& date, qint64 account, const QString& dc, double amount)
{
    exec(QStringLiteral("INSERT INTO Tran (VoucherID, Date, TranType, AccountID, AccountName, DC, Amount) "
                        "VALUES (?, ?, 'x', ?, (SELECT AccountName FROM Account WHERE AccountID = ?), ?, ?)"),
        {voucherId, date, account, account, dc, amount});
}

// What the receipts took of each installment of the case, hire charges
// first, as the receipt engine keeps it.
inline void updateInstallmentTotals()
{
    fixture::receivedTotals("VoucherID", kCase);
}

// A voucher of the party with its line on the party and the contra line.
inline void addPartyVoucher(qint64 voucherId, const QString& type, double vchNo, const QString& date,
    const QString& partyDC, double amount, qint64 contra)
{
    exec(QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, AccountID, AccountName, "
                        "TotalAmount) VALUES (?, ?, ?, ?, ?, 'Ramesh Kumar', ?)"),
        {voucherId, type, vchNo, date, casefix::kParty, amount});
    tranLine(voucherId, date, casefix::kParty, partyDC, amount);
    tranLine(voucherId, date, contra, partyDC == QLatin1String("D") ? QStringLiteral("C") : QStringLiteral("D"), amount);
}

// A charge to the party (a journal debiting the party).
inline void addCharge(qint64 voucherId, double vchNo, const QString& date, double amount)
{
    addPartyVoucher(voucherId, QStringLiteral("Journal"), vchNo, date, QStringLiteral("D"), amount, 19);
}

// Money the party paid on the ledger, not on the case.
inline void addLedgerReceipt(qint64 voucherId, double vchNo, const QString& date, double amount)
{
    addPartyVoucher(voucherId, QStringLiteral("Receipt"), vchNo, date, QStringLiteral("C"), amount, casefix::kBank);
}

inline void addReceipt(qint64 voucherId, double vchNo, const QString& date, double amount,
    const QList<std::pair<qint64, double>>& paid)
{
    exec(QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, CaseID, AccountID, AccountName, "
                        "TotalAmount) VALUES (?, 'Installment Receipt', ?, ?, ?, ?, 'Ramesh Kumar', ?)"),
        {voucherId, vchNo, date, kCase, casefix::kParty, amount});
    for (const auto& [installmentId, part] : paid)
        fixture::receiptRow(voucherId, kCase, installmentId, date, part);
    tranLine(voucherId, date, casefix::kParty, QStringLiteral("C"), amount);
    tranLine(voucherId, date, casefix::kBank, QStringLiteral("D"), amount);
    updateInstallmentTotals();
}

// A receipt of the amount over the installments still due, in their order
// (the last one taking what is left).
inline void addReceiptInOrder(qint64 voucherId, double vchNo, const QString& date, double amount)
{
    QList<std::pair<qint64, double>> paid;
    qint64 left = qRound64(amount * 100);
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT InstallmentID, InstallmentAmt - IFNULL(ON1, 0) FROM Installments WHERE VoucherID = ? "
                       "ORDER BY InstallmentNo"),
        {kCase});
    while (left > 0 && q.next()) {
        const qint64 part = std::min(left, qRound64(q.value(1).toDouble() * 100));
        if (part > 0)
            paid.append({q.value(0).toLongLong(), part / 100.0});
        left -= part;
    }
    addReceipt(voucherId, vchNo, date, amount, paid);
}

// The company of casefix::prepareCompany with the case above.
inline void addCase()
{
    casefix::prepareCompany();
    exec(QStringLiteral("UPDATE Account SET Address = 'Mall Road', Address2 = 'Near Bus Stand', City = 'Ludhiana' "
                        "WHERE AccountID = ?"),
        {casefix::kParty});
    exec(QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, CaseNo, AccountID, AccountName, "
                        "AgreedValue, HireCharges, ContingencyDeposit, ChasisNo, EngineNo, VehicleNo, Make, Model) "
                        "VALUES (?, 'New Case', 1, '2024-05-01', ?, ?, 'Ramesh Kumar', 12000, 2000, 1500, 'CH-77', "
                        "'EN-55', 'PB-10-1234', 'Mahindra', '575 DI')"),
        {kCase, kCaseNo, casefix::kParty});
    for (int i = 0; i < 6; ++i)
        exec(QStringLiteral("INSERT INTO Installments (InstallmentID, VoucherID, InstallmentNo, InstallmentDate, "
                            "InstallmentAmt, HireChargesAmt) VALUES (?, ?, ?, ?, 2000, 300)"),
            {1001 + i, kCase, i + 1, QDate(2024, 6, 5).addMonths(i).toString(Qt::ISODate)});
    tranLine(kCase, QStringLiteral("2024-05-01"), casefix::kParty, QStringLiteral("D"), 12000);
    tranLine(kCase, QStringLiteral("2024-05-01"), casefix::kBank, QStringLiteral("C"), 8500);
    tranLine(kCase, QStringLiteral("2024-05-01"), 26, QStringLiteral("C"), 2000);
    tranLine(kCase, QStringLiteral("2024-05-01"), 62, QStringLiteral("C"), 1500);
    // Entered in the normal way: its opening entries carried the hire charges.
    cases::RecordHireChargesBasis(kCase, false);
    addReceipt(200, 1, QStringLiteral("2024-07-10"), 3000, {{1001, 2000}, {1002, 1000}});
    addReceipt(201, 2, QStringLiteral("2024-08-01"), 100, {{1004, 100}});
    addCharge(300, 1, QStringLiteral("2024-08-01"), 250);
    addCharge(301, 2, QStringLiteral("2024-12-01"), 500);
}

inline void setReceiptNumbering(const QString& scheme)
{
    exec(QStringLiteral("UPDATE VoucherNumbering SET Receipt = ?"), {scheme});
}

// The voucher's lines as "account:DC:amount", in the order written.
inline QStringList linesOf(qint64 voucherId)
{
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT AccountID, DC, Amount FROM Tran WHERE VoucherID = ? ORDER BY rowid"), {voucherId});
    QStringList out;
    while (q.next())
        out << QStringLiteral("%1:%2:%3").arg(q.value(0).toString(), q.value(1).toString(),
                   QString::number(q.value(2).toDouble()));
    return out;
}

inline int voucherRows()
{
    return db::scalar(db::CompanyDatabase, QStringLiteral("SELECT count(*) FROM Voucher")).toInt();
}

// Case 13B of Gita Devi (casefix::kOtherParty), saved under the posting
// setting in force: 1,200.00 lent over 12 installments of 110.00 from
// 05-06-2024 with hire charges of 120.00 and a deposit of 30.00, nothing
// else charged or taken at its opening.
inline qint64 addDepositCase()
{
    exec(QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID, OpBal, DC) VALUES (?, ?, 16, 0, "
                        "'D')"),
        {casefix::kOtherParty, QStringLiteral("Gita Devi")});
    cases::CaseRecord r = casefix::fullCase();
    r.caseNo = QStringLiteral("13B");
    r.accountId = casefix::kOtherParty;
    r.accountName = QStringLiteral("Gita Devi");
    r.fileCharges = r.fos = r.insurancePrepaid = r.advanceReceipt = 0;
    r.agreedValue = 1350;
    return cases::SaveNewCase(r).voucherId;
}

// A receipt of that case's next installments, as many as named, into the
// bank, saved as the receipt window saves it.
inline void payInstallments(qint64 caseId, const QDate& on, int installments)
{
    receipts::ReceiptEntry e;
    e.caseId = caseId;
    e.caseNo = QStringLiteral("13B");
    e.accountId = casefix::kOtherParty;
    e.accountName = QStringLiteral("Gita Devi");
    e.paymentAccountId = casefix::kBank;
    e.paymentAccountName = QStringLiteral("State Bank");
    e.date = on;
    e.lines = receipts::ListOutstandingInstallments(caseId);
    qint64 part = 0;
    for (int i = 0; i < installments && i < e.lines.size(); ++i)
        part += amounts::Paise(e.lines.at(i).outstanding.toDouble());
    e.installmentPart = part / 100.0;
    receipts::AllocateOverInstallments(e.lines, e.installmentPart);
    receipts::SaveReceipt(e);
}

} // namespace closurefix
