/*
 * Saves, loads and deletes the voucher that charges a hirer for one installment, and builds the
 * statement of a case. A save reads the four charge boxes first, then hands SaveCaseVoucher a
 * callback that checks the installment, settles whether a new number is needed and returns the
 * posting lines and extra columns. The boxes, the fixed accounts and the stored columns share one
 * order: penal, bounce, collection, interest. The statement merges installments and receipts in
 * memory and keeps its balance in whole paise.
 */
#include "vouchers/ExpenseVouchers.h"

#include "cases/CaseVoucherStore.h"
#include "data/InstallmentFigures.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/Rounding.h"
#include "vouchers/NumberText.h"
#include "vouchers/VoucherPosting.h"
#include "vouchers/VoucherNumbering.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace expensevouchers {

namespace {

using casevouchers::EntryRefused;

const QString& conn()
{
    return db::CompanyDatabase;
}

// The statement's amounts, grouped as every other amount the clerk reads.
QString amountText(double v)
{
    return rounding::formatGrouped(v);
}

// The fixed accounts the charges are credited to, in the order of their lines.
constexpr qint64 kChargeAccounts[] = {19, 20, 21, 22};

// A charge raised from a receipt's overdue grid carries the receipt's
// number while it stays with it: saved with the receipt, on the receipt's
// case; awaiting it, on the grid's case and date, as the others the grid
// raised with it. Written again off its receipt, it is one voucher of its
// own: the link goes (inside the caller's transaction, before the number is
// taken) and the receipt's number, still in its box, is given up for the
// next of its series. True when that number is given up.
bool leavesItsReceipt(const ExpenseEntry& e)
{
    // A row comes back when the voucher still awaits its receipt or when its link leads to a
    // stored installment receipt. With any other link, or none, the voucher belongs to no receipt
    // and keeps its number.
    QSqlQuery q = db::exec(conn(),
        QStringLiteral("SELECT v.PurchaseTypeID, IFNULL(v.CaseID, 0), v.Date, v.VchNo FROM Voucher v "
                       "LEFT JOIN Voucher r ON r.VoucherID = v.PurchaseTypeID AND r.TransactionType = "
                       "'Installment Receipt' WHERE v.VoucherID = ? AND (v.PurchaseTypeID = ? OR r.VoucherID IS NOT NULL)"),
        {e.voucherId, numbering::kAwaitingReceipt});
    if (!q.next())
        return false;
    const bool awaiting = qint64(q.value(0).toDouble()) == numbering::kAwaitingReceipt;
    const bool sameCase = qint64(q.value(1).toDouble()) == e.caseId;
    const bool sameDate = casevouchers::StoredDay(q.value(2)) == e.date;
    const double held = q.value(3).toDouble();
    // The finished query is dropped here so that no open read on Voucher stands in the way of the
    // update below.
    q = QSqlQuery();
    // A voucher whose receipt is saved stays linked while its case is unchanged, even on another
    // date. One still awaiting its receipt must keep both case and date.
    if (sameCase && (sameDate || !awaiting))
        return false;
    db::exec(conn(), QStringLiteral("UPDATE Voucher SET PurchaseTypeID = 0 WHERE VoucherID = ?"), {e.voucherId});
    // The number is given up when the box still holds the one stored. If the clerk typed another
    // number, that choice stands and the result is false.
    return numbering::TypedNumber(numbering::kVchNoBox, e.vchNo) == held;
}

} // namespace

QList<InstallmentChoice> CaseInstallments(qint64 caseId)
{
    QSqlQuery q = db::exec(conn(),
        QStringLiteral("SELECT InstallmentID, InstallmentNo FROM Installments WHERE VoucherID = ? "
                       "ORDER BY InstallmentNo, InstallmentID"),
        {caseId});
    QList<InstallmentChoice> out;
    while (q.next())
        out.append({q.value(0).toLongLong(), vouchers::PlainNumber(q.value(1).toDouble())});
    return out;
}

QString InstallmentBalanceText(qint64 caseId, qint64 installmentId)
{
    return QStringLiteral("Installment Bal. = ")
        + vouchers::PlainNumber(rounding::roundHalfEven(GetInstallmentBalance(caseId, installmentId), 2));
}

SavedExpense SaveExpenseVoucher(const ExpenseEntry& e)
{
    double charges[4];
    const QString* texts[4] = {&e.penal, &e.bounce, &e.collection, &e.biaInterest};
    // The charges added in whole paise.
    qint64 paise = 0;
    // Each box is read and rounded before it is summed, so the debit equals the credits to the
    // paisa: 100.10 and 50.20 add as 10010 + 5020 = 15030 paise, a total of 150.30. A box that
    // BoxAmount cannot read refuses the whole entry.
    for (int i = 0; i < 4; ++i) {
        const std::optional<double> v = casevouchers::BoxAmount(*texts[i]);
        charges[i] = v ? vouchers::LineAmount(*v) : 0;
        if (!v)
            throw EntryRefused(casevouchers::kEnterReceiptAmount, PenalCharges);
        paise += amounts::Paise(charges[i]);
    }
    const double total = vouchers::LineAmount(double(paise) / 100.0);
    if (amounts::Paise(total) == 0)
        throw EntryRefused(casevouchers::kEnterReceiptAmount, PenalCharges);

    const casevouchers::CaseVoucherSave s = casevouchers::SaveOfEntry(
        e, casevouchers::kExpenseVoucher, kEnterValidCaseNo, kChoosePartyAccount, CaseNo, CaseNo, Date);
    // The callback gets the hirer of the case, and the debit uses that account, not the one held
    // in the entry. Throwing EntryRefused inside it abandons the save.
    const casevouchers::SavedVoucher saved = casevouchers::SaveCaseVoucher(s, [&](const casevouchers::HirerOfCase& hirer) {
        QSqlQuery inst = db::exec(conn(),
            QStringLiteral("SELECT InstallmentNo FROM Installments WHERE InstallmentID = ? AND VoucherID = ?"),
            {e.installmentId, e.caseId});
        // The query matches on both the installment and the case, so an installment of another
        // case is refused just like an empty choice.
        if (e.installmentId == 0 || !inst.next())
            throw EntryRefused(kChooseInstallment, Installment);
        // The number is copied out before the query is released, because it is stored in the
        // columns further down.
        const QVariant installmentNo = inst.value(0);
        inst = QSqlQuery();
        // One expense voucher an installment, whichever road raises it.
        if (const std::optional<QString> raised = casevouchers::ChargesRaisedAlready(e.caseId, e.installmentId, e.voucherId))
            throw EntryRefused(*raised, Installment);
        if (const std::optional<QString> received = casevouchers::ReceivedInTheYearBefore(e.caseId, e.installmentId))
            throw EntryRefused(*received, Installment);
        // A penal charge only on an installment late on the voucher's date.
        if (amounts::Paise(charges[0]) != 0)
            if (const std::optional<QString> early = casevouchers::PenalChargeNotDue(e.caseId, e.installmentId, e.date))
                throw EntryRefused(*early, PenalCharges);

        casevouchers::CaseVoucherBody body;
        // This applies to a stored voucher being written again; a new one has no receipt link to
        // lose. The call may also clear that link, so it has to run inside the save.
        if (e.voucherId != 0)
            body.numberAnew = leavesItsReceipt(e);
        vouchers::PostingLine debit;
        debit.accountId = hirer.accountId;
        debit.accountName = hirer.accountName;
        debit.dc = QStringLiteral("D");
        debit.amount = total;
        body.lines << debit;
        // A charge of 0 gets no credit line, though its column below is still written as 0. A
        // penal charge of 200 and a collection charge of 50 give a debit of 250 and credits to
        // accounts 19 and 21.
        for (int i = 0; i < 4; ++i) {
            if (amounts::Paise(charges[i]) == 0)
                continue;
            const std::optional<QString> name = casevouchers::StoredAccountName(kChargeAccounts[i]);
            // A missing charge account stops the save, since skipping its credit would leave the
            // debit larger than the credits.
            if (!name)
                throw db::SqlError(3021, QStringLiteral("No current record."));
            vouchers::PostingLine credit;
            credit.accountId = kChargeAccounts[i];
            credit.accountName = *name;
            credit.dc = QStringLiteral("C");
            credit.amount = charges[i];
            credit.shortNarration = std::nullopt;
            body.lines << credit;
        }
        body.columns = {
            {QStringLiteral("InstallmentID"), e.installmentId},
            {QStringLiteral("InstallmentNo"), installmentNo},
            {QStringLiteral("PenalCharges"), charges[0]},
            {QStringLiteral("BounceCharges"), charges[1]},
            {QStringLiteral("CollectionCharges"), charges[2]},
            {QStringLiteral("BIAInterest"), charges[3]},
        };
        return body;
    });
    return {saved.voucherId, saved.vchNo};
}

std::optional<ExpenseEntry> LoadExpenseVoucher(qint64 voucherId)
{
    // The record and its digest of one moment.
    const records::Snapshot moment;
    using namespace casevouchers;
    // The values in v->further come back by position, so this list and the indexes 0 to 5 below
    // must change together.
    const std::optional<StoredCaseVoucher> v = LoadCaseVoucher(voucherId, kExpenseVoucher,
        {QStringLiteral("InstallmentID"), QStringLiteral("InstallmentNo"), QStringLiteral("PenalCharges"),
            QStringLiteral("BounceCharges"), QStringLiteral("CollectionCharges"), QStringLiteral("BIAInterest")});
    if (!v)
        return std::nullopt;
    ExpenseEntry e;
    e.voucherId = v->voucherId;
    e.loaded = v->loaded;
    e.vchNo = v->vchNo;
    e.date = v->date;
    e.longNarration = v->longNarration;
    e.caseId = v->caseId;
    e.caseNo = v->caseNo;
    e.accountId = v->accountId;
    e.accountName = v->accountName;
    e.installmentId = StoredKey(v->further[0]);
    e.installmentNo = v->further[1].isNull() ? QString() : StoredPlain(v->further[1]);
    e.penal = StoredPlain(v->further[2]);
    e.bounce = StoredPlain(v->further[3]);
    e.collection = StoredPlain(v->further[4]);
    e.biaInterest = StoredPlain(v->further[5]);
    return e;
}

bool DeleteExpenseVoucher(const records::Loaded& loaded)
{
    return casevouchers::DeleteStoredVoucher(loaded, casevouchers::kExpenseVoucher);
}

// Dues and receipts are gathered into one list, sorted, then walked once to build the running
// balance. With a due of 5000 and receipts of 2000 and 4000, the balances read 5,000.00 Dr.,
// 3,000.00 Dr. and 1,000.00 Cr.
CaseStatement BuildCaseStatement(qint64 caseId)
{
    struct Row {
        QDate date;
        bool due = true;
        double number = 0;
        double amount = 0;
        int order = 0;
    };
    QList<Row> rows;
    QSqlQuery q = db::exec(conn(),
        QStringLiteral("SELECT InstallmentDate, InstallmentNo, InstallmentAmt FROM Installments WHERE VoucherID = ? "
                       "ORDER BY InstallmentDate, InstallmentNo, InstallmentID"),
        {caseId});
    while (q.next())
        rows.append({QDate::fromString(q.value(0).toString().left(10), QStringLiteral("yyyy-MM-dd")), true,
            q.value(1).toDouble(), q.value(2).toDouble(), int(rows.size())});
    q = db::exec(conn(),
        QStringLiteral("SELECT Date, VchNo, TotalAmount FROM Voucher WHERE TransactionType = ? AND CaseID = ? "
                       "ORDER BY Date, VchNo, VoucherID"),
        {receipts::kInstallmentReceipt, caseId});
    while (q.next())
        rows.append({QDate::fromString(q.value(0).toString().left(10), QStringLiteral("yyyy-MM-dd")), false,
            q.value(1).toDouble(), q.value(2).toDouble(), int(rows.size())});
    // The sort must be stable: dues were appended before receipts, so a due and a receipt with the
    // same date and number keep the due first.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (a.date != b.date)
            return a.date < b.date;
        return a.number < b.number;
    });

    CaseStatement s;
    // The totals and the running balance in whole paise.
    qint64 drPaise = 0;
    qint64 crPaise = 0;
    QString side;
    for (const Row& r : rows) {
        StatementLine l;
        l.date = r.date.toString(QStringLiteral("dd-MM-yyyy"));
        l.type = r.due ? QStringLiteral("Due") : QStringLiteral("Receipt");
        l.number = vouchers::PlainNumber(r.number);
        if (r.due) {
            l.debit = amountText(r.amount);
            drPaise += amounts::Paise(r.amount);
        } else {
            l.credit = amountText(r.amount);
            crPaise += amounts::Paise(r.amount);
        }
        const double balance = double(drPaise - crPaise) / 100.0;
        // The sign is shown by the side, so the amount is printed without it; a balance of exactly
        // 0 counts as Dr. The variable lives outside the loop because the closing balance reuses
        // the side of the last line, and stays empty when there are no lines.
        side = amounts::SignOf(balance) >= 0 ? QStringLiteral(" Dr.") : QStringLiteral(" Cr.");
        l.balance = amountText(rounding::roundHalfEven(std::fabs(balance), 2)) + side;
        s.lines << l;
    }
    s.totalDr = amountText(double(drPaise) / 100.0);
    s.totalCr = amountText(double(crPaise) / 100.0);
    s.balance = amountText(std::fabs(double(drPaise - crPaise) / 100.0)) + side;
    return s;
}

} // namespace expensevouchers
