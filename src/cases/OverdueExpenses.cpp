/*
 * Turns the ticked rows of an overdue grid into expense vouchers, one for each ticked row, all
 * under one receipt number and in one transaction. SaveExpenseVouchers drives the path:
 * ReadExpenseCharges parses the charge cells, readFromBooks replaces the shown names and numbers
 * with stored ones and applies the refusal rules, then linesOf builds the debit and credits that
 * go out with each voucher header. The list in chargeColumns ties reading and posting together,
 * since both walk it. A refusal at either stage ends the save before a number is taken or a
 * voucher posted. ChargesAwaitingReceipt picks out earlier vouchers that may share the number.
 */
#include "cases/OverdueExpenses.h"

#include "cases/CaseVoucherEntry.h"
#include "cases/ReceiptEngine.h"
#include "data/Lists.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/Rounding.h"
#include "vouchers/NumberText.h"
#include "vouchers/VoucherNumbering.h"
#include "vouchers/VoucherPosting.h"

#include <QSqlQuery>

#include <utility>

namespace cases {

namespace {

// Halves go to the even digit, so 0.125 becomes 0.12 and 0.375 becomes 0.38.
double round2(double v)
{
    return rounding::roundHalfEven(v, 2);
}

// The charge columns in the order their credit lines are written, with the
// account each is credited to.
const QList<std::pair<int, qint64>>& chargeColumns()
{
    // A column listed here also needs its case in chargeOf and in the switch of
    // ReadExpenseCharges, and its term in ExpenseCharges::total. A charge that is in the total but
    // not in this list would be debited to the hirer with no matching credit.
    static const QList<std::pair<int, qint64>> kColumns{
        {OverdueColPenal, kPenalChargesAccount},
        {OverdueColBounce, kBounceChargesAccount},
        {OverdueColCollection, kCollectionChargesAccount},
        {OverdueColBiaInterest, kBiaInterestAccount},
    };
    return kColumns;
}

double chargeOf(const ExpenseCharges& c, int column)
{
    switch (column) {
    case OverdueColPenal: return c.penal;
    case OverdueColBounce: return c.bounce;
    case OverdueColCollection: return c.collection;
    case OverdueColBiaInterest: return c.biaInterest;
    // A column without a case counts as no charge, so linesOf writes no credit line for it.
    default: return 0;
    }
}

// The row is an index into the grid, not into the list of charges. The column is the hidden ID
// column because these refusals concern the whole row; a caller that can blame one cell overwrites
// it.
ChargeRefusal refusalAt(int row, const QString& message)
{
    ChargeRefusal r;
    r.row = row;
    r.column = OverdueColID;
    r.message = message;
    r.title = receipts::kInvalidCaseNoTitle;
    return r;
}

// The entry's case, hirer and rows as the books hold them now: the hirer's
// stored name, the case's number, each row's installment number; or the
// refusal of the first row that no longer stands.
std::optional<ChargeRefusal> readFromBooks(OverdueExpenseEntry& entry, QList<ExpenseCharges>& charges)
{
    // A refusal of the case as a whole belongs to no single row, so it is reported on the first
    // ticked one.
    const int first = charges.isEmpty() ? 0 : charges.first().row;
    // The rules of every voucher of a case (its hirer, its dates, not closed).
    const casevouchers::CaseChecked checked =
        casevouchers::CheckCaseRules({0, kExpenseVoucherType, entry.caseId, entry.accountId, entry.date});
    if (checked.broken)
        return refusalAt(first, checked.broken->rule == casevouchers::CaseRule::Case ? receipts::kLinesNotOfCase
                                                                                     : checked.broken->text);
    entry.caseNo = checked.hirer->caseNo;
    entry.accountName = checked.hirer->accountName;
    for (ExpenseCharges& ch : charges) {
        // Matching on the case as well as the installment refuses an ID that exists but belongs to
        // another case.
        QSqlQuery i = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT InstallmentNo FROM Installments WHERE InstallmentID = ? AND VoucherID = ?"),
            {ch.installmentId, entry.caseId});
        if (!i.next())
            return refusalAt(ch.row, receipts::kLinesNotOfCase);
        ch.installmentNo = i.value(0).toDouble();
        // Lets go of the finished result set before the checks below run their own queries.
        i = QSqlQuery();
        // One expense voucher an installment, whichever road raises it.
        if (const std::optional<QString> raised = casevouchers::ChargesRaisedAlready(entry.caseId, ch.installmentId, 0))
            return refusalAt(ch.row, *raised);
        if (const std::optional<QString> received = casevouchers::ReceivedInTheYearBefore(entry.caseId, ch.installmentId))
            return refusalAt(ch.row, *received);
        // A penal charge only on an installment late on the receipt's date.
        if (amounts::Paise(ch.penal) != 0)
            if (const std::optional<QString> early = casevouchers::PenalChargeNotDue(entry.caseId, ch.installmentId, entry.date)) {
                // Here a single cell is at fault, so the refusal moves from the row to its penal
                // cell and drops the title.
                ChargeRefusal refusal = refusalAt(ch.row, *early);
                refusal.column = OverdueColPenal;
                refusal.title.clear();
                return refusal;
            }
    }
    // Two rows of one installment in one batch charge it twice.
    for (int a = 0; a < charges.size(); ++a)
        for (int b = 0; b < a; ++b)
            if (charges[a].installmentId == charges[b].installmentId)
                return refusalAt(charges[a].row, ChargesRaisedAlreadyText(vouchers::PlainNumber(charges[a].installmentNo)));
    return std::nullopt;
}

QList<vouchers::PostingLine> linesOf(const OverdueExpenseEntry& entry, const ExpenseCharges& c)
{
    QList<vouchers::PostingLine> lines;
    const double total = c.total();
    // A row without charges gets no lines at all, rather than a debit of zero.
    if (amounts::Paise(total) == 0)
        return lines;
    vouchers::PostingLine party;
    party.accountId = entry.accountId;
    party.accountName = entry.accountName;
    party.dc = QStringLiteral("D");
    // One debit to the hirer balances the credits below, because each charge was already rounded
    // to 2 decimals when read. With penal 12.50 and collection 100, the debit is 112.50 against
    // credits of 12.50 and 100.
    party.amount = total;
    party.shortNarration = QStringLiteral("");
    lines << party;
    for (const auto& [column, account] : chargeColumns()) {
        const double amount = chargeOf(c, column);
        if (amounts::Paise(amount) == 0)
            continue;
        vouchers::PostingLine credit;
        credit.accountId = account;
        credit.accountName = GetAccountNameField(account);
        credit.dc = QStringLiteral("C");
        credit.amount = amount;
        credit.shortNarration = std::nullopt;
        lines << credit;
    }
    return lines;
}

} // namespace

QString ChargesRaisedAlreadyText(const QString& installmentNo)
{
    return QStringLiteral("The charges of installment %1 have been raised already. Please look up the case again.")
        .arg(installmentNo);
}

double ExpenseCharges::total() const
{
    // Summing binary fractions can leave a tiny residue, which this rounding removes.
    return round2(penal + bounce + collection + biaInterest);
}

ExpenseChargesRead ReadExpenseCharges(const OverdueGrid& rows)
{
    ExpenseChargesRead out;
    for (int i = 0; i < rows.size(); ++i) {
        const OverdueGridRow& row = rows.at(i);
        if (!row.ticked)
            continue;
        ExpenseCharges c;
        // Keeps the grid position, since unticked rows are skipped: with rows 0 and 2 ticked, the
        // second charge has row 2 but list index 1.
        c.row = i;
        c.installmentId = qint64(row.number(OverdueColID));
        c.installmentNo = row.number(OverdueColEmiNo);
        for (const auto& [column, account] : chargeColumns()) {
            Q_UNUSED(account);
            const QString text = row.text(column).trimmed();
            // A blank cell is a charge of zero, not an error.
            double value = 0;
            if (!text.isEmpty()) {
                const std::optional<double> amount = amounts::ReadAmount(text, amounts::Sign::NotNegative);
                if (!amount) {
                    ChargeRefusal refusal;
                    refusal.row = i;
                    refusal.column = column;
                    out.refusal = refusal;
                    // One unreadable or negative amount refuses the whole batch, so the rows
                    // already read are dropped too.
                    out.charges.clear();
                    return out;
                }
                value = round2(*amount);
            }
            switch (column) {
            case OverdueColPenal: c.penal = value; break;
            case OverdueColBounce: c.bounce = value; break;
            case OverdueColCollection: c.collection = value; break;
            case OverdueColBiaInterest: c.biaInterest = value; break;
            default: break;
            }
        }
        out.charges << c;
    }
    return out;
}

ExpenseVoucherSave SaveExpenseVouchers(const OverdueExpenseEntry& shown, const OverdueGrid& rows)
{
    ExpenseVoucherSave result;
    const ExpenseChargesRead read = ReadExpenseCharges(rows);
    if (read.refusal) {
        result.refusal = read.refusal;
        return result;
    }
    // With nothing ticked the result comes back empty, with neither a refusal nor voucher IDs.
    if (read.charges.isEmpty())
        return result;

    QList<qint64> ids;
    // Opened before the checks, so that they, the number and the postings belong to one
    // transaction.
    db::Transaction tx(db::CompanyDatabase);
    // Working copies, because readFromBooks overwrites names and numbers in both.
    OverdueExpenseEntry entry = shown;
    QList<ExpenseCharges> charges = read.charges;
    if (const std::optional<ChargeRefusal> refusal = readFromBooks(entry, charges)) {
        result.refusal = refusal;
        return result;
    }
    // The receipt's number, taken in the receipts' series, which holds it
    // for the receipt from now on: no other receipt takes it meanwhile. The
    // charges raised before share it only when they await this case's
    // receipt.
    entry.vchNo = numbering::TakeReceiptNumber(entry.date, entry.vchNo,
        ChargesAwaitingReceipt(entry.caseId, entry.raisedBefore));
    for (const ExpenseCharges& c : charges) {
        vouchers::VoucherHeader header;
        header.transactionType = kExpenseVoucherType;
        header.vchNo = entry.vchNo;
        header.date = entry.date;
        header.longNarration = entry.longNarration;
        header.session = vouchers::VoucherSession::current();
        // The number was taken once above for the whole batch, and each voucher carries that same
        // one.
        header.numberTaken = true;
        header.columns = {
            {QStringLiteral("CaseID"), entry.caseId},
            {QStringLiteral("AccountID"), entry.accountId},
            {QStringLiteral("AccountName"), entry.accountName.isNull() ? QStringLiteral("") : entry.accountName},
            {QStringLiteral("CaseNo"), entry.caseNo.isNull() ? QStringLiteral("") : entry.caseNo},
            {QStringLiteral("InstallmentID"), c.installmentId},
            {QStringLiteral("InstallmentNo"), c.installmentNo},
            {QStringLiteral("PenalCharges"), c.penal},
            {QStringLiteral("BounceCharges"), c.bounce},
            {QStringLiteral("CollectionCharges"), c.collection},
            {QStringLiteral("BIAInterest"), c.biaInterest},
            {QStringLiteral("PurchaseTypeID"), numbering::kAwaitingReceipt},
        };
        // A ticked row with all charges zero still reaches this call, with an empty list of lines.
        ids << vouchers::PostVoucher(header, linesOf(entry, c));
    }
    tx.commit();
    // The IDs are handed out only after the commit.
    result.voucherIds = ids;
    result.vchNo = entry.vchNo;
    return result;
}

QList<qint64> ChargesAwaitingReceipt(qint64 caseId, const QList<qint64>& voucherIds)
{
    // IDs that fail a condition are left out silently, and the rest keep their order.
    QList<qint64> awaiting;
    for (qint64 id : voucherIds)
        if (db::scalar(db::CompanyDatabase,
                QStringLiteral("SELECT 1 FROM Voucher WHERE VoucherID = ? AND TransactionType = ? AND CaseID = ? "
                               "AND PurchaseTypeID = ?"),
                {id, kExpenseVoucherType, caseId, numbering::kAwaitingReceipt})
                .isValid())
            awaiting << id;
    return awaiting;
}

} // namespace cases
