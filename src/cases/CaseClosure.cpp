/*
 * Finds a case to be closed, writes, reloads and deletes the voucher that closes it, and builds
 * the print row for it. The lookup turns the figures of the books into box text; the save takes
 * only the typed entry and reads the figures again as numbers. BalanceAfterClosing decides whether
 * the save may go on: a balance not yet agreed to comes back as a BalanceRemains exception, and
 * the caller saves again with that amount in acceptedBalance. Save and delete both keep Closed and
 * ClosedOn on the case row in step with the voucher.
 */
#include "cases/CaseClosure.h"

#include "cases/CaseVoucherStore.h"
#include "cases/ReceiptEngine.h"
#include "cases/Refunds.h"
#include "data/Balances.h"
#include "data/CaseFigures.h"
#include "data/DbModule.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/Rounding.h"
#include "vouchers/AccountLookup.h"
#include "vouchers/NumberText.h"
#include "vouchers/VoucherPosting.h"
#include "vouchers/VoucherNumbering.h"

#include <QSqlQuery>

namespace closure {

namespace {

using casevouchers::EntryRefused;

const QString& conn()
{
    return db::CompanyDatabase;
}

// The figures the window shows in its read-only boxes: "#,##0.00"; the
// ledger balance as the other balance labels show one, "3,800.00 Cr.".
QString figureText(double value)
{
    // Ties are settled to the even digit before the text is made, so 0.125 shows as 0.12.
    return rounding::formatGrouped(rounding::roundHalfEven(value, 2), 2);
}

QString balanceText(double value)
{
    return rounding::formatBalance(rounding::roundHalfEven(value, 2));
}

// The figure a read-only box shows, read back: the grouping commas left out,
// a balance on the credit side negative.
double shownFigure(const QString& text)
{
    // Trimming first keeps a trailing blank from hiding the "Cr." tested below. "3,800.00 Cr."
    // loses its comma, is read as 3800 and comes back as -3800.
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    const double v = casevouchers::BoxNumber(t);
    return t.endsWith(QLatin1String("Cr.")) ? -v : v;
}

QString textOf(const QVariant& v)
{
    return casevouchers::StoredText(v);
}

QDate dateOf(const QVariant& v)
{
    return casevouchers::StoredDay(v);
}

using casevouchers::ClosedOn;

// The stored name of a ticked account; refuses an empty or unknown one.
QString CheckedAccount(qint64 accountId, const QString& shownName, const QString& refusal, Field field)
{
    // Both the id and the box must hold: an id left behind by an emptied name box is refused too.
    // The stored name is returned, so the text of the box never reaches the voucher.
    const std::optional<QString> stored = casevouchers::StoredAccountName(accountId);
    if (!stored || shownName.trimmed().isEmpty())
        throw EntryRefused(refusal, field);
    return *stored;
}

// The strict reading for the save: text that is no amount is refused at its own box. A readable
// one goes through LineAmount just as in CreditedAmount, so the balance check and the posted lines
// use the same number.
double AmountOf(const QString& text, Field field)
{
    const std::optional<double> v = casevouchers::BoxAmount(text);
    if (!v)
        throw EntryRefused(QStringLiteral("Please Enter a Valid Amount"), field);
    return vouchers::LineAmount(*v);
}

// A ticked amount as the closing credits it; an unreadable one credits
// nothing (the save refuses it).
double CreditedAmount(bool ticked, const QString& text)
{
    // An amount left in the box of an unticked part counts as nothing.
    if (!ticked)
        return 0;
    const std::optional<double> v = casevouchers::BoxAmount(text);
    return v ? vouchers::LineAmount(*v) : 0;
}

QString BalanceText(double balance)
{
    return rounding::formatGrouped(rounding::roundHalfEven(balance, 2), 2);
}

} // namespace

// Carries the question as its message and the unrounded balance as a number, so a caller can ask
// and then hand the same number back as acceptedBalance.
BalanceRemains::BalanceRemains(double balance)
    : ProgramError(QStringLiteral("CloseCase"), BalanceRemainsQuestion(balance)), m_balance(balance)
{
}

namespace {

// What a stored closing being changed has credited the hirer with already,
// up to the closing date: its own lines, which the entry's amounts replace.
double OwnCredit(const CloseCaseEntry& e)
{
    // A new closing has no lines in the ledger yet.
    if (e.voucherId == 0)
        return 0;
    // Credits count as positive and debits as negative. The date limit matches the ledger balance
    // this is added to, which is read up to the same date: a line dated later is missing from
    // both. No line gives 0.
    return db::scalar(conn(),
        QStringLiteral("SELECT IFNULL(paise_total(CASE DC WHEN 'C' THEN Amount ELSE -Amount END), 0.0) FROM Tran "
                       "WHERE VoucherID = ? AND AccountID = ? AND Date <= ?"),
        {e.voucherId, e.accountId, vouchers::StoredDate(e.date)})
        .toDouble();
}

} // namespace

double BalanceAfterClosing(const CloseCaseEntry& e)
{
    // The hirer's ledger: a case booking its hire charges at receipt has not
    // posted the hire charges still unbooked (nor its deposit), which the
    // case balance holds; closed, it never books them. What his other
    // running cases carry there is theirs, not left by this closing.
    const receipts::CaseBalances b = receipts::ReadCaseBalances(e.caseId, e.accountId, e.date);
    // Positive is owed by the hirer. With a ledger balance of 5,000, other cases at 1,200, a
    // refund of 3,000 and a rebate of 800, a new closing leaves 0. When a stored closing that
    // credited 500 is changed to 700, the 500 is first added back and then 700 taken off, so
    // nothing counts twice.
    return b.ledgerBalance.value() - b.otherCases.value() + OwnCredit(e) - CreditedAmount(e.refund, e.refundAmount)
        - CreditedAmount(e.rebate, e.rebateAmount);
}

QString BalanceRemainsQuestion(double balance)
{
    // A zero would be worded as owed, but SaveCloseCase raises this question only for a balance
    // that is not zero.
    const QString side = amounts::SignOf(balance) >= 0 ? QStringLiteral("The hirer owes ") : QStringLiteral("The hirer holds ");
    return side + rounding::formatBalance(rounding::roundHalfEven(balance, 2))
        + QStringLiteral(" after this closing, not 0.00.\rDo you want to close the case with this balance?");
}

QString NocRefusedText(double balance)
{
    return QStringLiteral("NOC can not be printed: ") + BalanceText(balance)
        + QStringLiteral(" is still due on this case.");
}

bool NocAllowed(double balance)
{
    // A hirer in credit passes as well as one at zero; only a debit balance holds the certificate
    // back.
    return amounts::SignOf(balance) <= 0;
}

ClosingLookup LookUpClosingCase(const QString& caseNo, const QDate& date)
{
    // The result starts as NotFound, so an unknown number returns it untouched.
    ClosingLookup out;
    const std::optional<receipts::CaseFound> c = receipts::LookUpCase(caseNo);
    if (!c)
        return out;
    // Tested before any figure is read: for a closed case only the closing date is filled in and
    // found keeps its defaults.
    if (const std::optional<QDate> closed = ClosedOn(c->caseId)) {
        out.result = ClosingLookup::Result::AlreadyClosed;
        out.closedOn = *closed;
        return out;
    }
    out.result = ClosingLookup::Result::Found;
    ClosingCase& f = out.found;
    f.caseId = c->caseId;
    f.accountId = c->accountId;
    f.accountName = c->accountName;
    const receipts::CaseBalances b = receipts::ReadCaseBalances(c->caseId, c->accountId, date);
    f.hireCharges = figureText(GetCaseHireCharges(c->caseId).value());
    f.caseBalance = figureText(b.caseBalance.value());
    // What is left of the deposit: the refunds made of it already are out.
    const refunds::DepositLeft left
        = refunds::RefusedWhileTheNextYearCannotBeRead(CaseNo, [&] { return refunds::ReadDepositLeft(c->caseId, 0); });
    // The lookup passes voucher id 0, as there is no closing of its own to leave out.
    f.contingencyBalance = figureText(left.remaining());
    // Read without the closing date, so unlike the case balance and the ledger balance it does not
    // follow the date chosen.
    f.currentBalance = vouchers::BalanceText(GetAccountBalance(c->accountId).value());
    f.ledgerBalance = balanceText(b.ledgerDues.value());
    // Installments with any receipt, even for a part, are left out.
    const QVariant rebate = db::scalar(conn(),
        QStringLiteral("SELECT Sum(HireChargesAmt) FROM Installments WHERE InstallmentDate > ? AND VoucherID = ? "
                       "AND InstallmentID NOT IN (SELECT InstallmentID FROM Receipt WHERE InstallmentID IS NOT NULL)"),
        {vouchers::StoredDate(date), c->caseId});
    // Sum gives NULL when no installment matches, which leaves the proposal unset instead of 0.00.
    // The subquery has to skip NULL ids: a single NULL in a NOT IN list would keep every
    // installment from matching.
    if (rebate.isValid() && !rebate.isNull())
        f.proposedRebate = rounding::formatPlain(rebate.toDouble(), 2);
    return out;
}

bool RefundOverDeposit(const QString& contingencyBalance, const QString& refundAmount)
{
    // Compared in whole paise, and equal is allowed: a deposit of "5,000.00" against a typed 5000
    // is not over. The deposit needs shownFigure because its text carries grouping commas.
    return amounts::Paise(shownFigure(contingencyBalance)) < amounts::Paise(casevouchers::BoxNumber(refundAmount));
}

bool RebateOverHireCharges(const QString& hireCharges, const QString& rebateAmount)
{
    return amounts::Paise(shownFigure(hireCharges)) < amounts::Paise(casevouchers::BoxNumber(rebateAmount));
}

// The work is handed to SaveCaseVoucher as two callbacks: the first checks the entry and returns
// the lines and columns to store, the second marks the case row. The checks run from the entry's
// own mistakes to the limits of the books and end with the balance question, so the user is asked
// to agree only to a closing that passed the others.
SavedClosing SaveCloseCase(const CloseCaseEntry& e)
{
    const casevouchers::CaseVoucherSave s =
        casevouchers::SaveOfEntry(e, casevouchers::kCloseCase, kNoCaseEntered, QString(), CaseNo, PartyAccount, Date);
    SavedClosing saved;
    const auto kind = [&](const casevouchers::HirerOfCase& hirer) {
        QString contingencyName;
        QString rebateName;
        if (e.refund) {
            contingencyName = CheckedAccount(
                e.contingencyAccountId, e.contingencyAccountName, kChooseContingencyAccount, ContingencyAccount);
            // The deposit goes back from the account it was credited to.
            if (const std::optional<QString> refusal =
                    refunds::RefundedFromAnotherAccount(e.contingencyAccountId, kContingencyAccountBox))
                throw EntryRefused(*refusal, ContingencyAccount);
        }
        if (e.rebate) {
            rebateName = CheckedAccount(e.rebateAccountId, e.rebateAccountName, kChooseRebateAccount, RebateAccount);
            // A rebate is debited to the rebate account alone.
            if (const std::optional<QString> refusal =
                    refunds::RebatedToAnotherAccount(e.rebateAccountId, kRebateAccountBox))
                throw EntryRefused(*refusal, RebateAccount);
        }
        // Both boxes are read whether ticked or not, so unreadable text beside an unticked box
        // stops the save too.
        const double refund = AmountOf(e.refundAmount, RefundAmount);
        const double rebate = AmountOf(e.rebateAmount, RebateAmount);
        // A 0 is refused only when its part is ticked alone. With both ticked, one may be 0 and
        // simply gets no line below.
        if (e.refund && !e.rebate && amounts::Paise(refund) == 0)
            throw EntryRefused(kContingencyBlank, RefundAmount);
        if (e.rebate && !e.refund && amounts::Paise(rebate) == 0)
            throw EntryRefused(kRebateBlank, RebateAmount);
        // The bounds and the figures the voucher records, as the books stand
        // inside this transaction (never as a window showed them earlier):
        // the deposit less its other refunds, the hire charges less their
        // other rebates.
        const refunds::DepositLeft left = refunds::RefusedWhileTheNextYearCannotBeRead(CaseNo, [&] {
            // Passing the voucher's own id leaves its earlier refund out. With a deposit of 5,000
            // and a stored refund of 2,000, changing it to 4,000 is measured against 5,000, not
            // against the 3,000 remaining.
            return refunds::ReadDepositLeft(e.caseId, e.voucherId);
        });
        if (e.refund && left.exceededBy(refund))
            throw EntryRefused(refunds::RefundOverDepositText(left.deposit(), left.refunded(), left.elsewhere),
                RefundAmount, kRefundOverDepositTitle);
        const refunds::RebateLeft rebateLeft = refunds::RefusedWhileTheNextYearCannotBeRead(CaseNo, [&] {
            return refunds::ReadRebateLeft(e.caseId, e.voucherId);
        });
        if (e.rebate && rebateLeft.exceededBy(rebate))
            throw EntryRefused(refunds::RebateOverHireChargesText(rebateLeft.hireCharges(), rebateLeft.rebated(),
                                 rebateLeft.elsewhere),
                RebateAmount, kRebateOverHireChargesTitle);
        const double hireCharges = amounts::Rounded(GetCaseHireCharges(e.caseId).value());
        const receipts::CaseBalances figures = receipts::ReadCaseBalances(e.caseId, e.accountId, e.date);
        // A case is closed with a balance only when the user agreed to that one.
        const double balance = BalanceAfterClosing(e);
        // The agreement holds for one amount only. If the user accepted -3,800 and a receipt of
        // 200 is booked meanwhile, the balance is now -4,000 and the question comes again with the
        // new figure.
        if (!amounts::IsZero(balance) && !(e.acceptedBalance && amounts::Equal(*e.acceptedBalance, balance)))
            throw BalanceRemains(balance);
        saved.balance = balance;

        casevouchers::CaseVoucherBody body;
        auto debit = [&body](qint64 id, const QString& name, double amount) {
            vouchers::PostingLine l;
            l.accountId = id;
            l.accountName = name;
            l.dc = QStringLiteral("D");
            l.amount = amount;
            l.shortNarration = std::nullopt;
            body.lines << l;
        };
        // One credit to the party covers both debits, which keeps the voucher balanced: a refund
        // of 3,000 and a rebate of 800 give 3,800 C against 3,000 D and 800 D.
        const double credited = (e.refund ? refund : 0) + (e.rebate ? rebate : 0);
        if ((e.refund || e.rebate) && amounts::Paise(credited) != 0) {
            vouchers::PostingLine party;
            party.accountId = hirer.accountId;
            party.accountName = hirer.accountName;
            party.dc = QStringLiteral("C");
            party.amount = vouchers::LineAmount(credited);
            body.lines << party;
            // A part of 0 (the other one credits the party) writes no line.
            if (e.refund && amounts::Paise(refund) != 0)
                debit(e.contingencyAccountId, contingencyName, refund);
            if (e.rebate && amounts::Paise(rebate) != 0)
                debit(e.rebateAccountId, rebateName, rebate);
        }
        const QString yes = QStringLiteral("Y");
        const QString no = QStringLiteral("N");
        // LoadCloseCase reads these columns back, so a change of meaning must be made in both
        // places. An unticked part stores account 0 and no name but keeps its amount; the Y or N
        // tells whether it was made. Qty adds the voucher's own credit back: dues of 3,800 that
        // this closing brought to 0 are recorded as 3,800 again when it is rewritten.
        body.columns = {
            {QStringLiteral("AccountID1"), e.refund ? e.contingencyAccountId : 0},
            {QStringLiteral("AccountName1"), e.refund ? contingencyName : QString()},
            {QStringLiteral("TransactionAccountID"), e.rebate ? e.rebateAccountId : 0},
            {QStringLiteral("TransactionAccountName"), e.rebate ? rebateName : QString()},
            {QStringLiteral("ItemsAmount"), hireCharges},
            {QStringLiteral("TotalAmount"), amounts::Rounded(figures.caseBalance.value())},
            {QStringLiteral("BillSundryAmount"), left.deposit()},
            {QStringLiteral("Qty"), amounts::Rounded(figures.ledgerDues.value() + OwnCredit(e))},
            {QStringLiteral("FormIssuableAmount"), refund},
            {QStringLiteral("FormReceivableAmount"), rebate},
            {QStringLiteral("ItemName"), e.refund ? yes : no},
            {QStringLiteral("UnitName"), e.rebate ? yes : no},
        };
        return body;
    };
    // The case row takes the entry's date each time, so changing the date of a stored closing
    // moves ClosedOn along with it.
    const casevouchers::SavedVoucher written = casevouchers::SaveCaseVoucher(s, kind, [&](const casevouchers::SavedVoucher&) {
        db::exec(conn(), QStringLiteral("UPDATE Voucher SET ClosedOn = ?, Closed = 'Y' WHERE VoucherID = ?"),
            {vouchers::StoredDate(e.date), e.caseId});
    });
    saved.voucherId = written.voucherId;
    saved.vchNo = written.vchNo;
    saved.loaded = written.loaded;
    return saved;
}

std::optional<StoredCloseCase> LoadCloseCase(qint64 voucherId)
{
    // The record and its digest of one moment.
    const records::Snapshot moment;
    using namespace casevouchers;
    const std::optional<StoredCaseVoucher> v = LoadCaseVoucher(voucherId, kCloseCase,
        {QStringLiteral("AccountID1"), QStringLiteral("AccountName1"), QStringLiteral("TransactionAccountID"),
            QStringLiteral("TransactionAccountName"), QStringLiteral("FormIssuableAmount"),
            QStringLiteral("FormReceivableAmount"), QStringLiteral("ItemsAmount"), QStringLiteral("TotalAmount"),
            QStringLiteral("BillSundryAmount"), QStringLiteral("Qty"), QStringLiteral("ItemName"),
            QStringLiteral("UnitName")});
    if (!v)
        return std::nullopt;
    // The values stand in the order of the column list above, f[0] being AccountID1 and f[11]
    // UnitName. A column inserted there shifts the indexes after it.
    const QVariantList& f = v->further;
    StoredCloseCase e;
    e.voucherId = v->voucherId;
    e.loaded = v->loaded;
    e.vchNo = v->vchNo;
    e.caseId = v->caseId;
    e.caseNo = v->caseNo;
    e.date = v->date;
    e.longNarration = v->longNarration;
    e.accountId = v->accountId;
    e.accountName = v->accountName;
    e.contingencyAccountId = StoredKey(f[0]);
    e.contingencyAccountName = StoredText(f[1]);
    e.rebateAccountId = StoredKey(f[2]);
    e.rebateAccountName = StoredText(f[3]);
    // The two amounts go back into boxes the user edits and are loaded plain; the figures after
    // them are display text with grouping commas.
    e.refundAmount = StoredPlain(f[4]);
    e.rebateAmount = StoredPlain(f[5]);
    e.hireCharges = figureText(f[6].toDouble());
    e.caseBalance = figureText(f[7].toDouble());
    e.contingencyBalance = figureText(f[8].toDouble());
    e.ledgerBalance = balanceText(f[9].toDouble());
    // Anything but "Y", a NULL included, loads as unticked.
    e.refund = f[10].toString() == QLatin1String("Y");
    e.rebate = f[11].toString() == QLatin1String("Y");
    return e;
}

std::optional<SavedClosingPrint> ReadSavedClosingPrint(qint64 voucherId)
{
    // Id 0 is a closing not saved yet.
    if (voucherId == 0)
        return std::nullopt;
    QSqlQuery q = db::exec(conn(),
        QStringLiteral("SELECT CaseID, CaseNo, VchNo, Date FROM Voucher WHERE VoucherID = ? AND "
                       "TransactionType = 'Close Case'"),
        {voucherId});
    if (!q.next())
        return std::nullopt;
    SavedClosingPrint p;
    p.voucherId = voucherId;
    // A NULL CaseID becomes 0, the id the entry uses for no case.
    p.caseId = q.value(0).isNull() ? 0 : qint64(q.value(0).toDouble());
    p.caseNo = textOf(q.value(1));
    p.vchNo = vouchers::PlainNumber(q.value(2).toDouble());
    p.date = dateOf(q.value(3));
    return p;
}

bool DeleteCloseCase(const records::Loaded& loaded)
{
    const qint64 voucherId = loaded.key;
    // Opened before the check that the voucher is still as loaded, so check and deletion belong to
    // one transaction. An exception on the way skips the commit, and with it both the deletion and
    // the unmarking.
    db::Transaction tx(conn());
    records::RequireLoaded(loaded);
    // The case id has to be fetched now, because the row holding it is deleted below.
    const QVariant caseId = db::scalar(conn(),
        QStringLiteral("SELECT CaseID FROM Voucher WHERE VoucherID = ? AND TransactionType = 'Close Case'"), {voucherId});
    // Nothing has been written at this point, so leaving without a commit loses nothing.
    if (!caseId.isValid())
        return false;
    vouchers::DeleteVoucher(loaded);
    // The case stays closed while another closing voucher names it.
    if (!ClosedOn(caseId.toLongLong()))
        db::exec(conn(), QStringLiteral("UPDATE Voucher SET ClosedOn = NULL, Closed = '' WHERE VoucherID = ?"),
            {caseId});
    tx.commit();
    return true;
}

printing::Row ClosurePrintRow(qint64 caseId, const QString& caseNo, const QString& vchNo, const QDate& date)
{
    QSqlQuery c = db::exec(conn(),
        QStringLiteral("SELECT ChasisNo, EngineNo, VehicleNo, AccountName, Make, Model, AccountID FROM Voucher "
                       "WHERE VoucherID = ?"),
        {caseId});
    if (!c.next())
        throw db::SqlError(3021, QStringLiteral("No current record."));
    // Uses the AccountID of the case row just read, so the case must be found first. The party's
    // name is taken from the case but the address from the account, so a later change of the
    // account shows only in the address.
    QSqlQuery a = db::exec(conn(), QStringLiteral("SELECT Address, Address2, City FROM Account WHERE AccountID = ?"),
        {c.value(6)});
    if (!a.next())
        throw db::SqlError(3021, QStringLiteral("No current record."));
    printing::Row row;
    row.set(QStringLiteral("T1"), textOf(c.value(0)));
    row.set(QStringLiteral("T2"), textOf(c.value(1)));
    row.set(QStringLiteral("T3"), textOf(c.value(2)));
    row.set(QStringLiteral("T4"), date.toString(QStringLiteral("dd-MM-yyyy")));
    row.set(QStringLiteral("T5"), vchNo);
    row.set(QStringLiteral("T6"), textOf(c.value(3)));
    row.set(QStringLiteral("T7"), textOf(a.value(0)));
    row.set(QStringLiteral("T8"), textOf(a.value(1)));
    row.set(QStringLiteral("T9"), textOf(a.value(2)));
    row.set(QStringLiteral("T11"), caseNo);
    row.set(QStringLiteral("T12"), textOf(c.value(4)));
    row.set(QStringLiteral("T13"), textOf(c.value(5)));
    printing::readCompanyBlock().applyTo(row);
    return row;
}

bool FillClosurePrintRow(qint64 caseId, const QString& caseNo, const QString& vchNo, const QDate& date)
{
    // Built before the company list is opened, so a missing case or party throws while the
    // Printing table is still untouched.
    const printing::Row row = ClosurePrintRow(caseId, caseNo, vchNo, date);
    if (!OpenCompaniesDatabase())
        return false;
    return printing::fill(db::CompaniesDatabase, printing::Table::Printing, {row});
}

} // namespace closure
