/*
 * Gives back part of a case's contingency deposit or hire charges as one voucher, held within what
 * is still left of either. The limit is the amount recorded for the case less what its vouchers
 * and its other years have already given, compared in whole paise. LookUpRefundCase fills the
 * entry window with a case, its balances and the deposit left; SaveRefund reads the limit afresh
 * while saving and does not rely on the figure shown. LoadRefund brings a stored refund back, and
 * the loaded state it carries is what DeleteRefund needs.
 */
#include "cases/Refunds.h"

#include "cases/CaseVoucherStore.h"
#include "cases/CaseClosure.h"
#include "cases/CaseRecord.h"
#include "cases/ReceiptEngine.h"
#include "data/Balances.h"
#include "data/CaseFigures.h"
#include "data/Lists.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/Rounding.h"
#include "vouchers/NumberText.h"
#include "vouchers/VoucherPosting.h"
#include "vouchers/VoucherNumbering.h"
#include "yearend/CaseAcrossYears.h"

#include <QSqlQuery>

namespace refunds {

namespace {

using casevouchers::EntryRefused;

const QString& conn()
{
    return db::CompanyDatabase;
}

// The amounts the statement reads, each in whole paise, added as integers.
qint64 paiseOf(const QString& sql, const QVariantList& values)
{
    // Each value is converted before it is added, so no floating-point error builds up over the
    // rows. A statement that finds no row gives 0.
    qint64 total = 0;
    QSqlQuery q = db::exec(conn(), sql, values);
    while (q.next())
        total += amounts::Paise(q.value(0).toDouble());
    return total;
}

} // namespace

// An amount equal to what is left passes. With a deposit of 9,490.00 and 3,000.00 refunded, 649000
// paise are left: 6,490.00 is accepted and 6,490.01 is not. The difference is not floored at 0 as
// in remaining(), so an overdrawn deposit refuses even the smallest refund.
bool DepositLeft::exceededBy(double amount) const
{
    return amounts::Paise(amount) > depositPaise - refundedPaise;
}

// Sums the refunds from two sources: the vouchers of this company's books, without
// exceptVoucherId, and the case's other years. Pass 0 to leave no voucher out. The case's id is
// also the VoucherID of its opening voucher, which is why the deposit is looked up by it.
DepositLeft ReadDepositLeft(qint64 caseId, qint64 exceptVoucherId)
{
    DepositLeft d;
    // What the books hold of the deposit, as every figure of the case reads it.
    d.depositPaise = paiseOf(QStringLiteral("SELECT ") + figures::DepositHeldSql(QStringLiteral("v"))
            + QStringLiteral(" FROM Voucher v WHERE v.VoucherID = ? AND v.TransactionType IN ('New Case','Old Case')"),
        {caseId});
    // The list mixes both kinds of giving, so rebates have to be skipped here or they would use up
    // the deposit.
    for (const acrossyears::Given& g : acrossyears::givenBy(conn(), caseId, exceptVoucherId))
        if (g.kind == acrossyears::Kind::DepositRefund)
            d.refundedPaise += g.paise;
    const acrossyears::OtherYears other = acrossyears::ofCase(caseId);
    d.refundedPaise += other.total(acrossyears::Kind::DepositRefund);
    d.elsewhere = other.named(acrossyears::Kind::DepositRefund);
    return d;
}

// A stored case answers for itself by its id; id 0 stands for a case still being entered, for
// which the company's present setting decides.
bool OldCaseDepositInBooks(qint64 caseId)
{
    return caseId == 0 ? !cases::ReceiptBasedSystem() : !cases::BooksHireChargesAtReceipt(caseId);
}

// Works as for the deposit: the exact remainder may be rebated, one paisa more may not.
bool RebateLeft::exceededBy(double amount) const
{
    return amounts::Paise(amount) > hireChargesPaise - rebatedPaise;
}

// Follows the same steps as ReadDepositLeft, but takes the starting figure straight from the
// HireCharges column of the case's opening voucher. An id that matches no such voucher gives 0, so
// no rebate would fit.
RebateLeft ReadRebateLeft(qint64 caseId, qint64 exceptVoucherId)
{
    RebateLeft r;
    r.hireChargesPaise = paiseOf(QStringLiteral("SELECT HireCharges FROM Voucher WHERE TransactionType IN "
                                                "('New Case', 'Old Case') AND VoucherID = ?"),
        {caseId});
    for (const acrossyears::Given& g : acrossyears::givenBy(conn(), caseId, exceptVoucherId))
        if (g.kind == acrossyears::Kind::Rebate)
            r.rebatedPaise += g.paise;
    const acrossyears::OtherYears other = acrossyears::ofCase(caseId);
    r.rebatedPaise += other.total(acrossyears::Kind::Rebate);
    r.elsewhere = other.named(acrossyears::Kind::Rebate);
    return r;
}

namespace {
// "; of them in another year: Refund No. 2 of 20-03-2025 in the Financial Year ...".
QString ofAnotherYear(const QStringList& elsewhere)
{
    return elsewhere.isEmpty() ? QString()
                               : QStringLiteral("; of them in another year: ") + elsewhere.join(QStringLiteral(", "));
}
} // namespace

// Takes the figures in full currency units, not paise, as hireCharges() and rebated() return them.
QString RebateOverHireChargesText(double hireCharges, double rebated, const QStringList& elsewhere)
{
    return closure::kRebateOverHireCharges + QStringLiteral(" less its earlier rebates (Hire Charges: ")
        + rounding::formatGrouped(hireCharges) + QStringLiteral(", Rebated: ") + rounding::formatGrouped(rebated)
        + ofAnotherYear(elsewhere) + QStringLiteral(")");
}

QString DepositLeftText(double left)
{
    return QStringLiteral("Contingency Bal.: ") + rounding::formatGrouped(left);
}

QString RefundOverDepositText(double deposit, double refunded, const QStringList& elsewhere)
{
    return closure::kRefundOverDeposit + QStringLiteral(" less its earlier refunds (Deposit: ")
        + rounding::formatGrouped(deposit) + QStringLiteral(", Refunded: ") + rounding::formatGrouped(refunded)
        + ofAnotherYear(elsewhere) + QStringLiteral(")");
}

// Both values go into one arg() call, which replaces them in a single pass, so an account name
// that itself contains "%2" stays as it is.
QString DepositAccountOnlyText(const QString& depositAccountName, const QString& box)
{
    return QStringLiteral("A refund of the contingency deposit is given back from \"%1\", the account the case's "
                          "deposit was credited to. Please choose \"%1\" as the %2.")
        .arg(depositAccountName, box);
}

namespace {

// The refusal of money booked to another account than its own, as `text`
// words it for the box named.
std::optional<QString> otherAccount(qint64 accountId, qint64 own,
    QString (*text)(const QString& ownName, const QString& box), const QString& box)
{
    // The stored name is read only when there is a refusal to word, so a matching account costs no
    // query. The box is handed on explicitly because a call through a function pointer cannot use
    // the default argument.
    if (accountId == own)
        return std::nullopt;
    return text(GetAccountNameField(own), box);
}

} // namespace

std::optional<QString> RefundedFromAnotherAccount(qint64 accountId, const QString& box)
{
    return otherAccount(accountId, kDepositAccount, DepositAccountOnlyText, box);
}

QString RebateAccountOnlyText(const QString& rebateAccountName, const QString& box)
{
    return QStringLiteral("A rebate of hire charges is debited to \"%1\", the account the company's rebates are "
                          "booked to. Please choose \"%1\" as the %2.")
        .arg(rebateAccountName, box);
}

std::optional<QString> RebatedToAnotherAccount(qint64 accountId, const QString& box)
{
    return otherAccount(accountId, kRebateAccount, RebateAccountOnlyText, box);
}

// Any text other than "Contingency" counts as a rebate. SaveRefund and LoadRefund divide the kinds
// the same way, and the three must stay in step or a refund would be proposed one account and
// checked against the other.
qint64 ProposedAccount(const QString& kind)
{
    return kind == kContingency ? kDepositAccount : kRebateAccount;
}

KindAccount ProposedRefundAccount(const QString& kind)
{
    KindAccount a;
    a.accountId = ProposedAccount(kind);
    a.accountName = GetAccountNameField(a.accountId);
    a.balance = GetAccountBalance(a.accountId);
    return a;
}

std::optional<RefundCase> LookUpRefundCase(const QString& caseNo, const QString& kind)
{
    const std::optional<receipts::CaseFound> c = receipts::LookUpCase(caseNo);
    if (!c)
        return std::nullopt;
    RefundCase r;
    r.caseId = c->caseId;
    r.accountId = c->accountId;
    r.accountName = c->accountName;
    const KindAccount proposed = ProposedRefundAccount(kind);
    r.refundAccountId = proposed.accountId;
    r.refundAccountName = proposed.accountName;
    r.caseBalance = GetCaseBalance(r.caseId);
    r.ledgerBalance = GetAccountBalance(r.accountId);
    r.refundAccountBalance = proposed.balance;
    // No voucher is left out here, so the caption counts all the stored refunds of the deposit. An
    // unreadable next year becomes a refusal at the case number box.
    const DepositLeft left = RefusedWhileTheNextYearCannotBeRead(CaseNo, [&] { return ReadDepositLeft(r.caseId, 0); });
    r.depositLeft = left.remaining();
    return r;
}

casevouchers::AccountList PartyList(bool restricted)
{
    return restricted ? casevouchers::AccountList::OutsideCashBankStock : casevouchers::AccountList::All;
}

casevouchers::AccountList RefundAccountList(bool restricted)
{
    return restricted ? casevouchers::AccountList::CashBank : casevouchers::AccountList::All;
}

QList<vouchers::AccountRow> RefundAccountRows(const QString& kind)
{
    const qint64 account = ProposedAccount(kind);
    return {{account, GetAccountNameField(account)}};
}

// Checks the amount first, then hands the common voucher rules and the transaction to
// SaveCaseVoucher, which calls the lambda for the checks and contents particular to a refund. A
// refusal thrown from the lambda leaves nothing written.
SavedRefund SaveRefund(const RefundEntry& e)
{
    const std::optional<double> read = casevouchers::BoxAmount(e.amount);
    // Tested in whole paise, so an entry such as 0.004 counts as no amount.
    if (!read || amounts::Paise(*read) == 0)
        throw EntryRefused(casevouchers::kEnterReceiptAmount, Amount);
    const double amount = vouchers::LineAmount(*read);
    const bool rebate = e.kind != kContingency;
    const casevouchers::CaseVoucherSave s = casevouchers::SaveOfEntry(
        e, casevouchers::kRefund, kEnterValidCaseNo, kChoosePartyAccount, CaseNo, PartyAccount, Date);
    const casevouchers::SavedVoucher saved = casevouchers::SaveCaseVoucher(s, [&](const casevouchers::HirerOfCase& hirer) {
        if (e.accountName.trimmed().isEmpty())
            throw EntryRefused(kChoosePartyAccount, PartyAccount);
        // The name typed in the box is only tested for being blank; the voucher gets the name
        // stored under the account's id.
        const std::optional<QString> refundAccount = casevouchers::StoredAccountName(e.refundAccountId);
        if (!refundAccount || e.refundAccountName.trimmed().isEmpty())
            throw EntryRefused(kChooseRefundAccount, RefundAccount);
        // Each kind is booked to its own account alone.
        if (const std::optional<QString> refusal = rebate ? RebatedToAnotherAccount(e.refundAccountId)
                                                          : RefundedFromAnotherAccount(e.refundAccountId))
            throw EntryRefused(*refusal, RefundAccount);
        // Tested here, where no other refund of the case can be stored
        // between the test and the write.
        if (!rebate) {
            // The voucher being rewritten is left out, or its old amount would count against its
            // new one. With a deposit of 5,000 and a stored refund of 2,000, raising that refund
            // to 5,000 is allowed; counting the old 2,000 would leave only 3,000. A new refund has
            // id 0 and leaves nothing out.
            const DepositLeft left = RefusedWhileTheNextYearCannotBeRead(CaseNo, [&] {
                return ReadDepositLeft(e.caseId, e.voucherId);
            });
            if (left.exceededBy(amount))
                throw EntryRefused(RefundOverDepositText(left.deposit(), left.refunded(), left.elsewhere), Amount,
                    closure::kRefundOverDepositTitle);
        } else {
            const RebateLeft left = RefusedWhileTheNextYearCannotBeRead(CaseNo, [&] {
                return ReadRebateLeft(e.caseId, e.voucherId);
            });
            if (left.exceededBy(amount))
                throw EntryRefused(RebateOverHireChargesText(left.hireCharges(), left.rebated(), left.elsewhere), Amount,
                    closure::kRebateOverHireChargesTitle);
        }
        // The credit goes to the hirer that the save found for the case, not to the account id
        // held in the entry. Both lines carry the same amount, which keeps the voucher balanced.
        vouchers::PostingLine credit;
        credit.accountId = hirer.accountId;
        credit.accountName = hirer.accountName;
        credit.dc = QStringLiteral("C");
        credit.amount = amount;
        vouchers::PostingLine debit;
        debit.accountId = e.refundAccountId;
        debit.accountName = *refundAccount;
        debit.dc = QStringLiteral("D");
        debit.amount = amount;
        debit.shortNarration = std::nullopt;
        casevouchers::CaseVoucherBody body;
        // ProcessName is what later tells a deposit refund from a rebate when the voucher is
        // loaded, so it must hold one of these two constants.
        body.columns = {
            {QStringLiteral("AccountID1"), e.refundAccountId},
            {QStringLiteral("AccountName1"), *refundAccount},
            {QStringLiteral("TotalAmount"), amount},
            {QStringLiteral("ProcessName"), rebate ? kRebate : kContingency},
        };
        body.lines = {credit, debit};
        return body;
    });
    return {saved.voucherId, saved.vchNo};
}

// The snapshot has to live until the function returns, since the record and its digest are read
// under it. Nothing is returned when the id belongs to no stored refund.
std::optional<RefundEntry> LoadRefund(qint64 voucherId)
{
    // The record and its digest of one moment.
    const records::Snapshot moment;
    using namespace casevouchers;
    const std::optional<StoredCaseVoucher> v = LoadCaseVoucher(voucherId, kRefund,
        {QStringLiteral("AccountID1"), QStringLiteral("AccountName1"), QStringLiteral("TotalAmount"),
            QStringLiteral("ProcessName")});
    if (!v)
        return std::nullopt;
    RefundEntry e;
    e.voucherId = v->voucherId;
    e.loaded = v->loaded;
    e.vchNo = v->vchNo;
    e.date = v->date;
    e.longNarration = v->longNarration;
    e.accountId = v->accountId;
    e.accountName = v->accountName;
    e.caseNo = v->caseNo;
    e.caseId = v->caseId;
    // The positions in further follow the order of the column names passed to LoadCaseVoucher
    // above; adding or moving a column there means changing these indexes too.
    e.refundAccountId = StoredKey(v->further[0]);
    e.refundAccountName = StoredText(v->further[1]);
    e.amount = StoredPlain(v->further[2]);
    // Any stored kind other than "Contingency" is shown as a rebate, so saving it again also
    // writes "Rebate".
    e.kind = v->further[3].toString() == kContingency ? kContingency : kRebate;
    return e;
}

// The voucher type is passed along so that a voucher of another type is not deleted through this
// window.
bool DeleteRefund(const records::Loaded& loaded)
{
    return casevouchers::DeleteStoredVoucher(loaded, casevouchers::kRefund);
}

} // namespace refunds
