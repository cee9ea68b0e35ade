#pragma once
// The party lines of case vouchers that fixtures write by hand: what a
// receipt, an expense voucher, a refund or a closing takes from the case's
// hirer, posted to the hirer's account against another account.

#include "data/FigureFixtures.h"
#include "platform/Amounts.h"

namespace testing {

// The case's hirer: the account its row names (0 for a case naming none).
inline qint64 hirerOfCase(qint64 caseId)
{
    return db::scalar(db::CompanyDatabase, QStringLiteral("SELECT AccountID FROM Voucher WHERE VoucherID = ?"), {caseId})
        .toLongLong();
}

// A case that names its party only by name gets the hirer's account of that
// name (found among the accounts, or made under the debtors' group 16), as a
// case saved in the window names it.
inline qint64 giveCaseHirer(qint64 caseId)
{
    if (const qint64 hirer = hirerOfCase(caseId))
        return hirer;
    const QString name = db::scalar(db::CompanyDatabase,
        QStringLiteral("SELECT AccountName FROM Voucher WHERE VoucherID = ?"), {caseId}).toString();
    if (name.isEmpty())
        return 0;
    qint64 hirer =
        db::scalar(db::CompanyDatabase, QStringLiteral("SELECT AccountID FROM Account WHERE AccountName = ?"), {name})
            .toLongLong();
    if (hirer == 0) {
        hirer = db::scalar(db::CompanyDatabase, QStringLiteral("SELECT IFNULL(MAX(AccountID), 0) + 1 FROM Account"))
                    .toLongLong();
        fixture::account(hirer, 16, 0.0, QStringLiteral("D"), name);
    }
    fixture::exec(QStringLiteral("UPDATE Voucher SET AccountID = ?, AccountName = (SELECT AccountName FROM Account "
                                 "WHERE AccountID = ?) WHERE VoucherID = ?"),
        {hirer, hirer, caseId});
    return hirer;
}

// The lines a voucher of a case posts: what it takes from the case's hirer
// (debit positive), against `contra` (by default the suspense account that
// fixture::bookedLine balances lines with, which no figure reads). A case
// naming no hirer has none to post to.
inline void casePartyLines(qint64 voucherId, const char* date, qint64 caseId, double takes,
    qint64 contra = fixture::kSuspenseAccount)
{
    const qint64 hirer = hirerOfCase(caseId);
    const int side = amounts::SignOf(takes);
    if (side == 0 || hirer == 0)
        return;
    const double amount = amounts::Rounded(side < 0 ? -takes : takes);
    const char* dc = side > 0 ? "D" : "C";
    if (contra == fixture::kSuspenseAccount)
        fixture::bookedLine(voucherId, date, hirer, dc, amount);
    else {
        fixture::tran(voucherId, date, hirer, dc, amount);
        fixture::tran(voucherId, date, contra, side > 0 ? "C" : "D", amount);
    }
    // A voucher's lines carry its type, as its posting writes them.
    fixture::exec(QStringLiteral("UPDATE Tran SET TranType = (SELECT TransactionType FROM Voucher WHERE VoucherID = ?) "
                                 "WHERE VoucherID = ?"),
        {voucherId, voucherId});
}

} // namespace testing
