/*
 * Checks, saves, loads and deletes the vouchers that belong to a case, over the company
 * connection. A save runs in one transaction: the record is compared with what was loaded,
 * CheckCaseRules tests case, party, dates and closing, a callback supplies the posting lines, and
 * WriteVoucher posts a new voucher or rewrites the stored one. The checks report a refusal as a
 * returned value, which save and delete turn into a thrown EntryRefused. The penal charge checks
 * stand apart: SaveCaseVoucher does not call them itself. A key of 0 means no case, account or
 * voucher throughout.
 */
#include "cases/CaseVoucherEntry.h"

#include "cases/CaseVoucherStore.h"
#include "cases/OverdueExpenses.h"
#include "data/DbModule.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "vouchers/NumberText.h"
#include "vouchers/StoredVoucherActions.h"
#include "vouchers/VoucherNumbering.h"
#include "yearend/CaseAcrossYears.h"
#include "yearend/CasesToSettle.h"

#include <QSqlQuery>

namespace casevouchers {

namespace {

const QString& conn()
{
    return db::CompanyDatabase;
}

QDate dateOf(const QVariant& v)
{
    // Cutting to ten characters lets a stored value with a time part parse too: "2024-03-05
    // 00:00:00" gives 5 March 2024. NULL or other text gives an invalid date, which callers must
    // test for.
    return QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"));
}

QString shownDate(const QDate& date)
{
    return date.toString(QStringLiteral("dd-MM-yyyy"));
}

// The case the stored voucher names (0 when none).
qint64 storedCaseOf(qint64 voucherId)
{
    return qint64(
        db::scalar(conn(), QStringLiteral("SELECT CaseID FROM Voucher WHERE VoucherID = ?"), {voucherId}).toDouble());
}

// The number of the case's installment; invalid when the case has no such
// installment.
QVariant installmentNoOf(qint64 caseId, qint64 installmentId)
{
    // Matching on the case as well as the installment keeps an installment of another case from
    // being taken for one of this case.
    return db::scalar(conn(),
        QStringLiteral("SELECT InstallmentNo FROM Installments WHERE InstallmentID = ? AND VoucherID = ?"),
        {installmentId, caseId});
}

} // namespace

QString SavedText(const QString& transactionType)
{
    return transactionType + QStringLiteral(" Transaction Saved");
}

QString DeleteQuestion(qint64 voucherId, const QDate& date, const QString& transactionType)
{
    return QStringLiteral("Date: ") + date.toString(QStringLiteral("dd-MM-yyyy")) + QLatin1Char('\r')
        + QStringLiteral("Type: ") + transactionType + QLatin1Char('\r') + vouchers::DeleteQuestionLines(voucherId)
        + QStringLiteral("Are you sure you want to Delete this Voucher?");
}

std::optional<qint64> ProposeNumber(const QString& transactionType)
{
    return numbering::ProposeNumber(kNumberingColumn, transactionType, QDate(), false);
}

bool NumberTaken(const QString& transactionType, const QString& numberText)
{
    return numbering::IsDuplicateNumber(kNumberingColumn, transactionType, numberText.trimmed());
}

bool NumberNotRequired()
{
    return numbering::ReadScheme(kNumberingColumn) == numbering::kNotRequired;
}

double TakeNumber(const QString& transactionType, const QDate& date, double number)
{
    return numbering::TakeVoucherNumber(kNumberingColumn, transactionType, date, number);
}

// An empty optional means there is no such account; an account stored with a NULL name still gives
// a string, an empty one. Callers use the difference to test that the account exists.
std::optional<QString> StoredAccountName(qint64 accountId)
{
    if (accountId == 0)
        return std::nullopt;
    QSqlQuery q = db::exec(conn(), QStringLiteral("SELECT AccountName FROM Account WHERE AccountID = ?"), {accountId});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

double BoxNumber(const QString& text)
{
    return vouchers::NumericValue(text);
}

std::optional<double> BoxAmount(const QString& text)
{
    // A box left blank counts as zero and never reaches ReadAmount, so blank and unreadable text
    // stay apart.
    if (text.trimmed().isEmpty())
        return 0.0;
    return amounts::ReadAmount(text);
}

void StampCurrentSession(qint64 voucherId)
{
    // One value list serves both updates, so the two statements must keep their placeholders in
    // the same order. No transaction is opened here; within a save the caller's transaction covers
    // both.
    const QVariantList values{shared::CurrentSessionID, shared::CurrentSessionName, voucherId};
    db::exec(conn(), QStringLiteral("UPDATE Voucher SET SessionID = ?, SessionName = ? WHERE VoucherID = ?"), values);
    db::exec(conn(), QStringLiteral("UPDATE Tran SET SessionID = ?, SessionName = ? WHERE VoucherID = ?"), values);
}

bool IsCase(qint64 caseId)
{
    return caseId != 0
        && db::scalar(conn(),
               QStringLiteral("SELECT 1 FROM Voucher WHERE VoucherID = ? AND TransactionType IN ('New Case','Old Case')"),
               {caseId})
               .isValid();
}

namespace {

bool isStored(qint64 voucherId, const QString& transactionType)
{
    return db::scalar(conn(), QStringLiteral("SELECT 1 FROM Voucher WHERE VoucherID = ? AND TransactionType = ?"),
        {voucherId, transactionType})
        .isValid();
}

} // namespace

// The type must match too: a voucher that exists under another transaction type is refused just
// like a deleted one.
void RequireStoredVoucher(qint64 voucherId, const QString& transactionType)
{
    if (!isStored(voucherId, transactionType))
        throw db::SqlError(3021, QStringLiteral("No current record."));
}

bool DeleteStoredVoucher(const records::Loaded& loaded, const QString& transactionType)
{
    const qint64 voucherId = loaded.key;
    // Opened before the checks, so that the checks and the delete work within one transaction. The
    // early return and the throws leave before the commit, and nothing is deleted.
    db::Transaction tx(conn());
    records::RequireLoaded(loaded);
    if (!isStored(voucherId, transactionType))
        return false;
    // The voucher itself is left out of the search, so a closing can be deleted: with voucher 50
    // as the only closing of case 7, deleting 50 finds no closing, while deleting receipt 40 finds
    // 50 and is refused.
    if (const std::optional<QDate> closed = ClosedOn(storedCaseOf(voucherId), voucherId))
        throw EntryRefused(AlreadyClosedText(*closed), 0);
    vouchers::DeleteVoucher(loaded);
    tx.commit();
    return true;
}

QString AlreadyClosedText(const QDate& closedOn)
{
    return QStringLiteral("Case has been already closed on : ") + shownDate(closedOn);
}

// Gives the date of the closing with the lowest VoucherID, passing over exceptVoucherId. A closing
// whose date cannot be parsed still returns a filled optional holding an invalid date, so test the
// optional, not the date, to learn whether the case is closed.
std::optional<QDate> ClosedOn(qint64 caseId, qint64 exceptVoucherId)
{
    if (caseId == 0)
        return std::nullopt;
    QSqlQuery q = db::exec(conn(),
        QStringLiteral("SELECT Date FROM Voucher WHERE TransactionType = 'Close Case' AND CaseID = ? AND VoucherID <> ? "
                       "ORDER BY VoucherID LIMIT 1"),
        {caseId, exceptVoucherId});
    if (!q.next())
        return std::nullopt;
    return dateOf(q.value(0));
}

QString DatedBeforeCaseText(const QDate& caseDate)
{
    return QStringLiteral("A voucher of this case can not be dated before the case (") + shownDate(caseDate)
        + QStringLiteral(")");
}

QString ClosedBeforeLastVoucherText(const QDate& lastVoucher)
{
    return QStringLiteral("The case can not be closed before its last voucher (") + shownDate(lastVoucher)
        + QStringLiteral(")");
}

// Stops at the first broken rule, so the order of the tests decides which message the user sees.
// The hirer is filled in as soon as the case is found: it is missing only when the rule broken is
// CaseRule::Case, and SaveCaseVoucher relies on that when it dereferences it.
CaseChecked CheckCaseRules(const VoucherOfCase& v)
{
    CaseChecked out;
    auto broken = [&out](CaseRule rule, const QString& text) {
        out.broken = CaseRuleBroken{rule, text};
        return out;
    };
    if (v.caseId == 0)
        return broken(CaseRule::Case, {});
    // The LEFT JOIN keeps a case whose account row is gone; its account name then comes back empty
    // instead of the case seeming not to exist.
    QSqlQuery q = db::exec(conn(),
        QStringLiteral("SELECT c.AccountID, a.AccountName, c.CaseNo, c.Date FROM Voucher c "
                       "LEFT JOIN Account a ON a.AccountID = c.AccountID "
                       "WHERE c.VoucherID = ? AND c.TransactionType IN ('New Case','Old Case')"),
        {v.caseId});
    if (!q.next())
        return broken(CaseRule::Case, {});
    HirerOfCase h;
    h.caseId = v.caseId;
    h.accountId = q.value(0).isNull() ? 0 : qint64(q.value(0).toDouble());
    h.accountName = q.value(1).isNull() ? QString() : q.value(1).toString();
    h.caseNo = q.value(2).isNull() ? QString() : q.value(2).toString();
    h.caseDate = dateOf(q.value(3));
    // Lets go of the finished select before further queries run on the same connection.
    q = QSqlQuery();
    out.hirer = h;
    // The party line of every voucher of the case is the hirer's.
    if (v.accountId == 0 || v.accountId != h.accountId)
        return broken(CaseRule::Party, kPartyNotHirer);
    // The case's own day is allowed: for a case of 05-04-2024 a voucher of 04-04-2024 is refused
    // and one of 05-04-2024 passes. When the case's date cannot be read, only the voucher's date
    // has to be valid.
    if (!v.date.isValid() || (h.caseDate.isValid() && v.date < h.caseDate))
        return broken(CaseRule::Date, DatedBeforeCaseText(h.caseDate));
    // A closed case takes nothing more but its own closing, changed.
    if (const std::optional<QDate> closedOn = ClosedOn(v.caseId, v.voucherId))
        return broken(CaseRule::Closed, AlreadyClosedText(*closedOn));
    // A taken-over case the year change could not bring along waits for the
    // clerk.
    if (const std::optional<QString> refusal = casestosettle::refusalOf(conn(), v.caseId, h.caseNo))
        return broken(CaseRule::ToSettle, *refusal);
    if (v.transactionType == kCloseCase) {
        // MAX over text finds the latest day because yyyy-MM-dd sorts in date order. With no such
        // voucher MAX yields NULL, the date stays invalid and the closing passes. A closing on the
        // same day as the last voucher is allowed.
        const QVariant last = db::scalar(conn(),
            QStringLiteral("SELECT MAX(substr(Date, 1, 10)) FROM Voucher WHERE CaseID = ? AND VoucherID <> ? AND "
                           "TransactionType IN ('Installment Receipt', 'HP Charges', 'Expense Voucher', 'Refund')"),
            {v.caseId, v.voucherId});
        const QDate lastDate = last.isValid() ? dateOf(last) : QDate();
        if (lastDate.isValid() && v.date < lastDate)
            return broken(CaseRule::Date, ClosedBeforeLastVoucherText(lastDate));
    }
    return out;
}

// An empty optional means the charge may be raised. This year's vouchers are asked first, then the
// other years. exceptVoucherId keeps a charge being edited from counting against itself.
std::optional<QString> ChargesRaisedAlready(qint64 caseId, qint64 installmentId, qint64 exceptVoucherId)
{
    QSqlQuery q = db::exec(conn(),
        QStringLiteral("SELECT i.InstallmentNo FROM Voucher v LEFT JOIN Installments i ON i.InstallmentID = "
                       "v.InstallmentID WHERE v.TransactionType = 'Expense Voucher' AND v.CaseID = ? AND "
                       "v.InstallmentID = ? AND v.VoucherID <> ? LIMIT 1"),
        {caseId, installmentId, exceptVoucherId});
    if (q.next())
        return cases::ChargesRaisedAlreadyText(vouchers::PlainNumber(q.value(0).toDouble()));
    q = QSqlQuery();
    // One charge an installment over the year end too.
    const QVariant number = installmentNoOf(caseId, installmentId);
    if (!number.isValid())
        return std::nullopt;
    QList<acrossyears::Given> there;
    try {
        // The other years are looked up by installment number, not by InstallmentID. A number
        // without charges gives an empty list.
        there = acrossyears::ofCase(caseId).charged().value(number.toInt());
    } catch (const acrossyears::NextYearUnreadable& e) {
        // Books that cannot be read count as a refusal, with the reason as its text, since a
        // charge there could not be ruled out.
        return e.text();
    }
    if (there.isEmpty())
        return std::nullopt;
    return acrossyears::ChargedInAnotherYearText(number.toInt(), there);
}

std::optional<QString> ReceivedInTheYearBefore(qint64 caseId, qint64 installmentId)
{
    const QVariant number = installmentNoOf(caseId, installmentId);
    if (!number.isValid())
        return std::nullopt;
    try {
        return acrossyears::receivedInTheYearBefore(acrossyears::ofCase(caseId), number.toInt());
    } catch (const acrossyears::NextYearUnreadable& e) {
        return e.text();
    }
}

QString PenalChargeNotDueText(const QString& installmentNo, const QDate& dueDate, const QDate& receivedOn,
    const QDate& date)
{
    const QString what = QStringLiteral("Installment %1 (due on %2) ").arg(installmentNo, shownDate(dueDate));
    // An invalid receivedOn selects the "not overdue" wording, so date is shown only in that case.
    const QString state = receivedOn.isValid() ? QStringLiteral("was received on %1").arg(shownDate(receivedOn))
                                               : QStringLiteral("is not overdue on %1").arg(shownDate(date));
    return what + state
        + QStringLiteral(": a penal charge is raised only on an installment received after its due date "
                         "or unpaid past it.");
}

// Returns the reason against a penal charge, or nothing when there is none. Take an installment of
// 5000 due 10-05 with receipts of 2000 on 03-05 and 3000 on 08-05: the sum reaches 5000 at the
// second, and the refusal names 08-05. Had the 3000 come on 12-05, the query would leave it out,
// the sum would stop at 2000 and the charge's own date would decide: 10-05 is refused, 11-05
// passes.
std::optional<QString> PenalChargeNotDue(qint64 caseId, qint64 installmentId, const QDate& date)
{
    QSqlQuery i = db::exec(conn(),
        QStringLiteral("SELECT InstallmentNo, InstallmentDate, InstallmentAmt FROM Installments "
                       "WHERE InstallmentID = ? AND VoucherID = ?"),
        {installmentId, caseId});
    // An installment not found under this case raises no objection here, and neither does one
    // without a readable due date below.
    if (!i.next())
        return std::nullopt;
    const QString number = vouchers::PlainNumber(i.value(0).toDouble());
    const QDate due = dateOf(i.value(1));
    const qint64 amount = amounts::Paise(i.value(2).toDouble());
    i = QSqlQuery();
    if (!due.isValid())
        return std::nullopt;
    // Received in full by its due date: the receipt that completed it.
    QSqlQuery r = db::exec(conn(),
        QStringLiteral("SELECT Date, ReceiptAmt FROM Receipt WHERE CaseID = ? AND InstallmentID = ? AND Date <= ? "
                       "ORDER BY Date, rowid"),
        {caseId, installmentId, vouchers::StoredDate(due)});
    qint64 received = 0;
    // Without the test on amount, an installment of zero would count as received at its first
    // receipt. As it is, only the due date decides for it.
    while (amount > 0 && r.next()) {
        received += amounts::Paise(r.value(1).toDouble());
        if (received >= amount)
            return PenalChargeNotDueText(number, due, dateOf(r.value(0)), date);
    }
    if (date <= due)
        return PenalChargeNotDueText(number, due, {}, date);
    return std::nullopt;
}

// An empty stored record means a new voucher. The header is taken by value so that the number
// taken can be put into it before posting. No transaction is opened here, so the caller must hold
// one for number, voucher and session stamp to stand or fall together.
SavedVoucher WriteVoucher(const records::Loaded& stored, vouchers::VoucherHeader header,
    const QList<vouchers::PostingLine>& lines)
{
    if (!stored.isEmpty()) {
        const double vchNo = vouchers::RewriteVoucher(stored, header, lines);
        // A new voucher carries its session in the header; a rewritten one is stamped here with
        // the session that changed it.
        StampCurrentSession(stored.key);
        return {stored.key, vchNo, {}};
    }
    header.vchNo = TakeNumber(header.transactionType, header.date, header.vchNo);
    return {vouchers::PostVoucher(header, lines), header.vchNo, {}};
}

QString StoredText(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

qint64 StoredKey(const QVariant& v)
{
    // NULL becomes 0, the key that the checks here treat as none.
    return v.isNull() ? qint64(0) : qint64(v.toDouble());
}

QDate StoredDay(const QVariant& v)
{
    return dateOf(v);
}

QString StoredPlain(const QVariant& v)
{
    return vouchers::PlainNumber(v.toDouble());
}

std::optional<StoredCaseVoucher> LoadCaseVoucher(qint64 voucherId, const QString& transactionType,
    const QStringList& further)
{
    // The record and its digest of one moment.
    const records::Snapshot moment;
    // The names in further go into the statement as they stand, so they must be columns of
    // Voucher. The eight fixed columns are read by position below; adding one here shifts the
    // further values, which start at index 8.
    QString columns = QStringLiteral("VoucherID, VchNo, Date, LongNarration, CaseID, CaseNo, AccountID, AccountName");
    for (const QString& c : further)
        columns += QStringLiteral(", ") + c;
    QSqlQuery q = db::exec(conn(),
        QStringLiteral("SELECT %1 FROM Voucher WHERE VoucherID = ? AND TransactionType = ?").arg(columns),
        {voucherId, transactionType});
    if (!q.next())
        return std::nullopt;
    StoredCaseVoucher v;
    v.voucherId = StoredKey(q.value(0));
    v.loaded = records::LoadedVoucher(voucherId, transactionType, q.value(1), q.value(2));
    v.vchNo = StoredPlain(q.value(1));
    v.date = StoredDay(q.value(2));
    v.longNarration = StoredText(q.value(3));
    v.caseId = StoredKey(q.value(4));
    v.caseNo = StoredText(q.value(5));
    v.accountId = StoredKey(q.value(6));
    v.accountName = StoredText(q.value(7));
    for (int i = 0; i < further.size(); ++i)
        v.further << q.value(8 + i);
    return v;
}

// Any throw before the commit, from the checks, from kind or from then, leaves the save
// uncommitted.
SavedVoucher SaveCaseVoucher(const CaseVoucherSave& s, const CaseVoucherKind& kind,
    const std::function<void(const SavedVoucher&)>& then)
{
    db::Transaction tx(conn());
    const VoucherOfCase& v = s.voucher;
    if (v.voucherId != 0) {
        records::RequireLoaded(s.loaded, v.voucherId);
        // Reached only for a voucher already stored; a new one, with voucherId 0, goes straight to
        // the case rules.
        RequireStoredVoucher(v.voucherId, v.transactionType);
        // Moved onto another case, the voucher goes from the case it is
        // stored under as a delete would: not from a closed one.
        const qint64 storedCase = storedCaseOf(v.voucherId);
        if (storedCase != v.caseId)
            if (const std::optional<QDate> closed = ClosedOn(storedCase, v.voucherId))
                throw EntryRefused(AlreadyClosedText(*closed), s.caseField);
    }
    const CaseChecked checked = CheckCaseRules(v);
    if (checked.broken) {
        // Each rule CheckCaseRules can report throws here, so the code below may count on the
        // hirer being filled in. The missing case comes without a text of its own, so the caller's
        // noCaseText is used. A wrong party carries the right hirer along with the refusal.
        switch (checked.broken->rule) {
        case CaseRule::Case: throw EntryRefused(s.noCaseText, s.caseField);
        case CaseRule::Party:
            throw EntryRefused(checked.broken->text, s.partyField)
                .withHirer(checked.hirer->accountId, checked.hirer->accountName);
        case CaseRule::Date: throw EntryRefused(checked.broken->text, s.dateField);
        case CaseRule::Closed:
        case CaseRule::ToSettle: throw EntryRefused(checked.broken->text, s.caseField);
        }
    }
    const HirerOfCase& hirer = *checked.hirer;
    // The case rules compare account keys only, so a case naming an account that no longer exists
    // gets past them. This catches it, when the caller has given a text for it.
    if (!s.noPartyText.isEmpty() && !StoredAccountName(hirer.accountId))
        throw EntryRefused(s.noPartyText, s.partyField);
    // Called only after the rules hold, and inside the transaction, so what it writes is undone
    // with a failed save.
    const CaseVoucherBody body = kind(hirer);

    vouchers::VoucherHeader h;
    h.transactionType = v.transactionType;
    h.vchNo = numbering::TypedNumber(numbering::kVchNoBox, s.vchNo);
    if (body.numberAnew)
        h.vchNo = 0;
    h.date = v.date;
    h.longNarration = s.longNarration;
    h.session = vouchers::VoucherSession::current();
    // Account key and name come from the case as just read, not from the entry, so the voucher
    // agrees with its case's hirer.
    h.columns = {
        {QStringLiteral("CaseID"), v.caseId},
        {QStringLiteral("CaseNo"), s.caseNo},
        {QStringLiteral("AccountID"), hirer.accountId},
        {QStringLiteral("AccountName"), hirer.accountName},
    };
    h.columns += body.columns;
    // Checked as loaded at the start of this transaction; what the body wrote
    // to it since (a charge leaving its receipt) is this save's own.
    SavedVoucher saved = WriteVoucher(v.voucherId != 0 ? records::Reread(s.loaded) : records::Loaded(), h, body.lines);
    // Read back after the write, so the result holds the voucher as it is now stored.
    saved.loaded = records::ReadVoucher(saved.voucherId);
    // Runs before the commit, so that further writes made by the caller are kept or lost together
    // with the voucher.
    if (then)
        then(saved);
    tx.commit();
    return saved;
}

} // namespace casevouchers
