#include "cases/OldCaseRecord.h"

#include "data/DbModule.h"
#include "data/SchemaUpgrade.h"
#include "platform/Amounts.h"
#include "platform/DateText.h"
#include "platform/Database.h"
#include "platform/Rounding.h"
#include "vouchers/NumberText.h"
#include "yearend/CaseAcrossYears.h"
#include "yearend/CaseCarry.h"
#include "yearend/CasesToSettle.h"
#include "yearend/OtherYearCases.h"
#include "yearend/TakenOverCases.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

namespace cases {

namespace {

const QString& conn()
{
    return db::CompanyDatabase;
}

const QString kRowDate = QStringLiteral("dd-MM-yyyy");

QList<std::pair<QString, QVariant>> oldCaseColumns(const OldCaseRecord& o, const QString& caseNo)
{
    const CaseRecord& r = o.c;
    QList<std::pair<QString, QVariant>> cols;
    auto add = [&](const char* name, const QVariant& v) { cols.append({QString::fromLatin1(name), v}); };
    add("AccountID", r.accountId);
    add("CaseNo", StoredText(caseNo));
    add("ArticleID", o.articleId);
    add("InstallmentDueDate", vouchers::StoredDate(r.installmentDueDate));
    add("ExpiryDate", vouchers::StoredDate(r.expiryDate));
    AddCommonCaseColumns(r, add);
    add("ActualBalance", amounts::Rounded(o.actualBalance));
    add("ActualDC", StoredText(o.actualDC));
    add("CaseBalance", amounts::Rounded(o.caseBalance));
    add("CaseDC", StoredText(o.caseDC));
    add("BalanceInstallments", o.balanceInstallments);
    add("DifferenceAmt", amounts::Rounded(o.differenceAmt));
    add("DifferenceDC", StoredText(o.differenceDC));
    // How its schedule splits the hire charges, as the case was made.
    add("CalculationMethod", StoredText(r.calculationMethod));
    return cols;
}

QString dmy(const QDate& d)
{
    return d.toString(kRowDate);
}

// The installments of the case that a receipt or a charge refers to.
QSet<qint64> installmentsInUse(qint64 voucherId)
{
    QSet<qint64> ids;
    QSqlQuery q = db::exec(conn(),
        QStringLiteral("SELECT InstallmentID FROM Receipt WHERE CaseID = ? UNION "
                       "SELECT InstallmentID FROM Voucher WHERE CaseID = ? AND TransactionType = 'Expense Voucher'"),
        {voucherId, voucherId});
    while (q.next())
        if (!q.value(0).isNull())
            ids.insert(q.value(0).toLongLong());
    return ids;
}

// Refuses leaving out a stored installment that receipts or charges name.
void keepInstallmentsInUse(qint64 voucherId, const QList<InstallmentRow>& rows)
{
    const QSet<qint64> used = installmentsInUse(voucherId);
    if (used.isEmpty())
        return;
    QSet<qint64> kept;
    for (const InstallmentRow& r : rows)
        kept.insert(r.installmentId);
    for (const InstallmentRow& s : ReadCaseInstallments(voucherId))
        if (used.contains(s.installmentId) && !kept.contains(s.installmentId)) {
            // The vouchers that name it: deleting them is what lets it go.
            const QStringList named = takenover::vouchersOnInstallment(conn(), voucherId, int(s.installmentNo));
            CaseRefusal refusal = RefusalAt(QStringLiteral("Installment No. %1 has been received or charged (%2); "
                                                           "it must stay ticked until that is deleted")
                                                .arg(vouchers::PlainNumber(s.installmentNo),
                                                    named.join(QStringLiteral(", "))),
                msg::Icon::Critical, CaseField::Installments);
            refusal.installmentNo = s.installmentNo;
            throw CaseRefused(refusal);
        }
}

// The refusal of a take-over, at the box it is about: the installments
// list at the first installment it names.
CaseRefusal takeOverRefusal(const takenover::TakeOver& t)
{
    switch (t.box) {
    case takenover::RefusedBox::Installments: {
        CaseRefusal refusal = RefusalAt(*t.refusal, msg::Icon::Information, CaseField::Installments);
        refusal.installmentNo = t.installment;
        return refusal;
    }
    case takenover::RefusedBox::ActualBalance:
        return RefusalAt(*t.refusal, msg::Icon::Information, CaseField::ActualBalance);
    case takenover::RefusedBox::Difference:
        return RefusalAt(*t.refusal, msg::Icon::Information, CaseField::Difference);
    case takenover::RefusedBox::Deposit:
        return RefusalAt(*t.refusal, msg::Icon::Information, CaseField::Finance);
    case takenover::RefusedBox::None: break;
    }
    return RefusalAt(*t.refusal, msg::Icon::Information, CaseField::None);
}

// What a stored case set on its party: the party and the actual balance
// with its side, as the 'Old Case' row holds them.
struct SetBalance {
    qint64 accountId = 0;
    double amount = 0;
    QString side;
};

std::optional<SetBalance> balanceSetBy(qint64 voucherId)
{
    QSqlQuery q = db::exec(conn(),
        QStringLiteral("SELECT AccountID, ActualBalance, ActualDC FROM Voucher WHERE VoucherID = ? AND "
                       "TransactionType = 'Old Case'"),
        {voucherId});
    if (!q.next())
        return std::nullopt;
    return SetBalance{q.value(0).toLongLong(), q.value(1).toDouble(), q.value(2).toString()};
}

// The case leaves a party: what it set there is taken back, when the party
// still holds it. A balance changed since (by hand, or by another case of
// the party) is that party's own and stays.
void takeBalanceBack(const SetBalance& set)
{
    QSqlQuery q = db::exec(conn(), QStringLiteral("SELECT OpBal, DC FROM Account WHERE AccountID = ?"), {set.accountId});
    if (!q.next())
        return;
    if (!amounts::Equal(q.value(0).toDouble(), set.amount) || q.value(1).toString() != set.side)
        return;
    db::exec(conn(), QStringLiteral("UPDATE Account SET OpBal = 0, DC = 'D' WHERE AccountID = ?"), {set.accountId});
}

// Whether the party's opening balance was carried from the year before (the
// change recorded what it carried): an Old Case that takes over no case of
// that year adds its balance to it, never replacing what that year carries.
bool openingCarried(qint64 accountId)
{
    return db::hasTable(conn(), QStringLiteral("CarriedOpening"))
        && db::scalar(conn(), QStringLiteral("SELECT 1 FROM CarriedOpening WHERE AccountID = ?"), {accountId}).isValid();
}

// Moves the party's opening balance by the amount given (paise, debit positive).
void moveOpening(qint64 accountId, qint64 by)
{
    if (by == 0)
        return;
    QSqlQuery q = db::exec(conn(), QStringLiteral("SELECT OpBal, DC FROM Account WHERE AccountID = ?"), {accountId});
    if (!q.next())
        return;
    const qint64 after = amounts::SignedPaise(q.value(0).toDouble(), q.value(1).toString()) + by;
    q.finish();
    db::exec(conn(), QStringLiteral("UPDATE Account SET OpBal = ?, DC = ? WHERE AccountID = ?"),
        {std::abs(after) / 100.0, after < 0 ? QStringLiteral("C") : QStringLiteral("D"), accountId});
}

// A stored Old Case saved as the take-over of a case of the year before (the
// hire charges it books were recorded then).
bool recordedTakeOver(qint64 voucherId)
{
    return voucherId != 0 && db::hasTable(conn(), QStringLiteral("OldCaseHireCharges"))
        && db::scalar(conn(), QStringLiteral("SELECT 1 FROM OldCaseHireCharges WHERE VoucherID = ?"), {voucherId})
               .isValid();
}

bool yearBeforeFound()
{
    try {
        return takenover::yearBeforeFile().has_value();
    } catch (const std::exception&) {
        return false;
    }
}

// A take-over's party is the party the year before holds its case under:
// while that year holds it under the party the take-over had, a change of
// party here is refused, naming the step.
void keepTakeOverParty(qint64 voucherId, const SetBalance& before, qint64 accountId)
{
    if (before.accountId == accountId)
        return;
    const QString caseNo
        = db::scalar(conn(), QStringLiteral("SELECT CaseNo FROM Voucher WHERE VoucherID = ?"), {voucherId}).toString();
    const otheryearcases::InYearBefore there = otheryearcases::runningInYearBefore(caseNo);
    const qint64 keyThere = acrossyears::keyInYearBefore(conn(), before.accountId);
    for (const otheryearcases::RunningCase& c : there.cases)
        if (keyThere != 0 && c.accountId == keyThere)
            throw CaseRefused(RefusalAt(QStringLiteral("Case No. %1 is running in the year before (%2) under %3, "
                                                       "the party this Old Case takes it over from.\r"
                                                       "Change the case's party in that year first, run Change "
                                                       "Financial Year again for that year, then change it here.")
                                            .arg(caseNo, there.year, c.party),
                msg::Icon::Information, CaseField::Party));
}

// An Old Case that takes over no case of the year before adds its whole
// balance to the party's opening, which that year carries with its running
// cases already: under the party and number of one of them it must be its
// take-over (its installments that case's), and a take-over stays the
// take-over of its case while that year runs it (under another number it
// would take over nothing). Refused, naming the step.
void refuseCountingTwice(const OldCaseRecord& record, const std::optional<SetBalance>& before, bool wasTakeOver,
    const QString& caseNo)
{
    const auto runningThere = [](qint64 accountId, const QString& number) -> std::optional<std::pair<QString, QString>> {
        const otheryearcases::InYearBefore there = otheryearcases::runningInYearBefore(number);
        const qint64 keyThere = acrossyears::keyInYearBefore(conn(), accountId);
        for (const otheryearcases::RunningCase& c : there.cases)
            if (keyThere != 0 && c.accountId == keyThere)
                return std::make_pair(there.year, c.party);
        return std::nullopt;
    };
    if (const auto own = runningThere(record.c.accountId, caseNo))
        throw CaseRefused(RefusalAt(QStringLiteral("Case No. %1 is running in the year before (%2) under %3, and an "
                                                   "Old Case of that party and number takes it over: its installments "
                                                   "must be that case's, none asking more than that year leaves of "
                                                   "it.\rPress Calculate, which fills the installments as that year "
                                                   "leaves them.")
                                        .arg(caseNo, own->first, own->second),
            msg::Icon::Information, CaseField::Installments));
    if (!wasTakeOver || !before)
        return;
    const QString storedNo = db::scalar(conn(), QStringLiteral("SELECT CaseNo FROM Voucher WHERE VoucherID = ?"),
        {record.c.voucherId})
                                 .toString();
    if (storedNo == caseNo)
        return;
    if (const auto taken = runningThere(before->accountId, storedNo))
        throw CaseRefused(RefusalAt(QStringLiteral("Case No. %1 is running in the year before (%2) under %3, and this "
                                                   "Old Case takes it over: as Case No. %4 it would take over nothing "
                                                   "of that year, and the party's balance that year carries with the "
                                                   "case would count twice.\rKeep Case No. %1 here.")
                                        .arg(storedNo, taken->first, taken->second, caseNo),
            msg::Icon::Information, CaseField::CaseNo));
}

// The mark the year change left for what both years gave the case: lifted
// once the take-over finds nothing given beyond the case's figures, kept as
// the change said it otherwise.
void settleVoucherMark(qint64 id, const takenover::TakeOver& takeOver)
{
    if (!casestosettle::vouchersReasonOf(conn(), id))
        return;
    const std::optional<std::pair<qint64, qint64>> figures
        = otheryearcases::depositAndHireChargesInYearBefore(takeOver.caseId);
    if (!figures)
        return;
    const acrossyears::OtherYears other = acrossyears::ofCase(id);
    const QStringList reasons = yearchange::casecarry::voucherReasons(other.yearBefore,
        acrossyears::givenBy(conn(), id), figures->first, figures->second);
    if (reasons.isEmpty())
        casestosettle::clearVouchers(conn(), id);
}

// How the running case just written books its hire charges: as its
// figures and postings show it; where they leave it open (a balance short of
// its installments, no hire charges booked yet), as recorded for the stored
// case, else as the option says now.
bool booksAtReceiptAsWritten(qint64 voucherId)
{
    return db::scalar(conn(),
               QStringLiteral("SELECT IFNULL(") + schemaupgrade::HireChargesBasisOfPostingsSql()
                   + QStringLiteral(", IFNULL((SELECT b.AtReceipt FROM CaseHireChargesBasis b WHERE b.VoucherID = "
                                    "v.VoucherID), ")
                   + schemaupgrade::HireChargesBasisOfEntriesSql()
                   + QStringLiteral(")) FROM Voucher v WHERE v.VoucherID = ?"),
               {voucherId})
               .toString()
        == QLatin1String("Y");
}

} // namespace

QString ReplaceOpeningBalanceText(double held, double replacement)
{
    return kReplaceOpeningBalance + QStringLiteral("\r\rOpening balance now: %1\rReplaced by: %2")
        .arg(rounding::formatBalance(held), rounding::formatBalance(replacement));
}

OpeningBalanceQuestion::OpeningBalanceQuestion(double held, double replacement)
    : ProgramError(QStringLiteral("Case"), ReplaceOpeningBalanceText(held, replacement))
{
}

QList<InstallmentRow> TickedInstallments(const QList<OldCaseRow>& rows)
{
    QList<InstallmentRow> out;
    for (const OldCaseRow& r : rows) {
        if (!r.ticked)
            continue;
        InstallmentRow i;
        i.installmentNo = vouchers::NumericValue(r.number);
        // Read with the explicit day-first format and written back the same
        // way, so a text that makes no date stays visible to the checks.
        const QDate d = QDate::fromString(r.date, kRowDate);
        i.dueDate = d.isValid() ? dmy(d) : r.date;
        i.installmentAmt = vouchers::NumericValue(r.value);
        i.hireChargesAmt = vouchers::NumericValue(r.interest);
        i.contingencyAmt = vouchers::NumericValue(r.conti);
        i.capitalAmt = vouchers::NumericValue(r.principle);
        i.capitalBalance = vouchers::NumericValue(r.balance);
        i.installmentId = r.installmentId;
        out << i;
    }
    return out;
}

QList<OldCaseRow> LoadedSchedule(const OldCaseBoxes& boxes, const QList<InstallmentRow>& stored)
{
    // A stored installment in the list as it was stored: its date, its
    // amounts (the first row plain, the others with two decimals, as the
    // schedule writes them), its key, ticked.
    auto storedRow = [](const InstallmentRow& s, bool plainAmounts) {
        const auto amount = [plainAmounts](double v) {
            return plainAmounts ? vouchers::PlainNumber(v) : rounding::formatPlain(v, 2);
        };
        OldCaseRow row;
        row.number = vouchers::PlainNumber(s.installmentNo);
        row.date = s.dueDate;
        row.value = amount(s.installmentAmt);
        row.interest = amount(s.hireChargesAmt);
        row.conti = amount(s.contingencyAmt);
        row.principle = amount(s.capitalAmt);
        row.balance = amount(s.capitalBalance);
        row.installmentId = s.installmentId;
        row.ticked = true;
        return row;
    };

    const OldCaseSchedule built = BuildOldCaseSchedule(boxes);
    QList<OldCaseRow> rows;
    QSet<int> shown;
    if (!built.refusal) {
        // Exactly the stored installments are ticked, whichever rows they
        // are; the rows not stored stay as the figures build them.
        for (const OldCaseRow& b : built.rows) {
            OldCaseRow row = b;
            row.ticked = false;
            row.installmentId = 0;
            for (int i = 0; i < stored.size(); ++i)
                if (!shown.contains(i) && stored.at(i).installmentNo == vouchers::NumericValue(b.number)) {
                    row = storedRow(stored.at(i), b.number == QLatin1String("1"));
                    shown.insert(i);
                    break;
                }
            rows << row;
        }
    }
    // Stored installments the figures give no row for stay in the list.
    for (int i = 0; i < stored.size(); ++i)
        if (!shown.contains(i))
            rows << storedRow(stored.at(i), true);
    return rows;
}

std::optional<CaseRefusal> CheckOldCase(const OldCaseRecord& o)
{
    const CaseRecord& r = o.c;
    const QVariant name = r.accountId == 0
        ? QVariant()
        : db::scalar(conn(), QStringLiteral("SELECT AccountName FROM Account WHERE AccountID = ?"), {r.accountId});
    if (r.accountId == 0 || r.accountName.isEmpty() || !name.isValid() || name.toString() != r.accountName)
        return RefusalAt(QStringLiteral("Account Name is not Valid"), msg::Icon::Information, CaseField::Party);
    if (o.articleId != 0 || !r.articleName.isEmpty()) {
        const QVariant article = o.articleId == 0
            ? QVariant()
            : db::scalar(conn(), QStringLiteral("SELECT ArticleName FROM Article WHERE ArticleID = ?"), {o.articleId});
        if (!article.isValid() || article.toString() != r.articleName)
            return RefusalAt(QStringLiteral("Article Name is not Valid"), msg::Icon::Information, CaseField::None);
    }
    QSqlQuery s = db::exec(conn(), QStringLiteral("SELECT StartDate, EndDate FROM Session WHERE SessionID = ?"),
        {shared::CurrentSessionID});
    if (!s.next())
        throw db::SqlError(3021, QStringLiteral("No current record."));
    const QDate start = ReadStoredDate(s.value(0)), end = ReadStoredDate(s.value(1));
    if (!r.date.isValid() || (start.isValid() && r.date < start) || (end.isValid() && r.date > end))
        return RefusalAt(QStringLiteral("The selected Date does not fall within current Financial Year Limits.\r"
                                      "Date must be within ")
                + dmy(start) + QStringLiteral(" and ") + dmy(end),
            msg::Icon::Critical, CaseField::Date);
    for (double v : {o.actualBalance, o.caseBalance, o.differenceAmt, o.balanceInstallments})
        if (!amounts::IsBookAmount(v))
            return RefusalAt(AmountRefusalText(v), msg::Icon::Information, CaseField::Finance);
    for (int i = 0; i < r.installments.size(); ++i)
        if (!dates::inRange(QDate::fromString(r.installments.at(i).dueDate, kRowDate)))
            return RefusalAt(QStringLiteral("Installment No. %1 has no valid Due Date")
                               .arg(vouchers::PlainNumber(r.installments.at(i).installmentNo)),
                msg::Icon::Critical, CaseField::Installments, i);
    for (const InstallmentRow& row : r.installments)
        if (!amounts::IsBookAmount(row.installmentAmt))
            return RefusalAt(AmountRefusalText(row.installmentAmt), msg::Icon::Information, CaseField::Installments);
    return CaseBalanceRefusal(o);
}

qint64 PendingInstallmentsPaise(const OldCaseRecord& o)
{
    qint64 pending = 0;
    for (const InstallmentRow& row : o.c.installments)
        pending += amounts::Paise(row.installmentAmt);
    return pending;
}

std::optional<CaseRefusal> CaseBalanceRefusal(const OldCaseRecord& o)
{
    const qint64 pending = PendingInstallmentsPaise(o);
    const qint64 caseBalance = amounts::Paise(o.caseBalance) * (o.caseDC == QLatin1String("C") ? -1 : 1);
    if (caseBalance == pending)
        return std::nullopt;
    // The case difference is what the party's balance holds beyond the
    // installments still to be paid.
    const qint64 actual = amounts::Paise(o.actualBalance) * (o.actualDC == QLatin1String("C") ? -1 : 1);
    const qint64 difference = actual - pending;
    return RefusalAt(CaseBalanceText(caseBalance / 100.0, pending / 100.0, difference / 100.0), msg::Icon::Information,
        CaseField::CaseBalance);
}

QString CaseBalanceText(double caseBalance, double pending, double difference)
{
    return QStringLiteral("The Case Balance (%1) is not the sum of the installments still to be paid (%2).\r"
                          "Enter %2 as Case Balance, and the difference of %3 as Case Difference.")
        .arg(rounding::formatBalance(caseBalance), rounding::formatBalance(pending),
            rounding::formatBalance(difference));
}

bool OpeningBalanceNeedsConfirmation(const OldCaseRecord& o)
{
    const CaseRecord& r = o.c;
    // An opening carried from the year before is added to, never replaced.
    if (openingCarried(r.accountId))
        return false;
    const bool otherCase = db::scalar(conn(),
        QStringLiteral("SELECT 1 FROM Voucher WHERE AccountID = ? AND TransactionType IN ('New Case','Old Case') "
                       "AND VoucherID <> ? LIMIT 1"),
        {r.accountId, r.voucherId})
                               .isValid();
    if (otherCase)
        return true;
    QSqlQuery q = db::exec(conn(), QStringLiteral("SELECT OpBal, DC FROM Account WHERE AccountID = ?"), {r.accountId});
    if (!q.next())
        return false;
    const qint64 held = amounts::Paise(q.value(0).toDouble());
    const QString heldSide = q.value(1).toString();
    if (held == 0)
        return false;
    auto same = [&](double amount, const QString& side) { return amounts::Paise(amount) == held && side == heldSide; };
    if (same(o.actualBalance, o.actualDC))
        return false;
    if (r.voucherId != 0) {
        // What this case set when it was last saved is its own to replace.
        QSqlQuery own = db::exec(conn(),
            QStringLiteral("SELECT ActualBalance, ActualDC, AccountID FROM Voucher WHERE VoucherID = ? AND "
                           "TransactionType = 'Old Case'"),
            {r.voucherId});
        if (own.next() && own.value(2).toLongLong() == r.accountId
            && same(own.value(0).toDouble(), own.value(1).toString()))
            return false;
    }
    return true;
}

SaveResult SaveOldCase(const OldCaseRecord& shown, bool replaceConfirmed)
{
    // Every amount in whole paise once, before anything is worked out from it.
    OldCaseRecord record = shown;
    record.c = CaseInPaise(shown.c);
    for (double* v : {&record.actualBalance, &record.caseBalance, &record.differenceAmt})
        *v = amounts::TakenInPaise(*v);
    db::Transaction tx(conn());
    if (record.c.voucherId != 0)
        records::RequireLoaded(record.c.loaded, record.c.voucherId);
    if (auto r = CheckOldCase(record))
        throw CaseRefused(*r);
    // A change of party moves the balance the case set. The vouchers of a
    // case are posted to its party and dated on or after it, so once there
    // are any the party stays and the date goes no later than the first.
    std::optional<SetBalance> before;
    if (record.c.voucherId != 0) {
        before = balanceSetBy(record.c.voucherId);
        CheckStoredCaseChange(record.c.voucherId, before ? before->accountId : record.c.accountId, record.c);
    }
    // Once saved as a take-over, the Old Case keeps what that recorded where
    // the year before is not found now (removed from the list, moved).
    const bool wasTakeOver = recordedTakeOver(record.c.voucherId);
    const bool yearBefore = yearBeforeFound();
    if (wasTakeOver && before && yearBefore)
        keepTakeOverParty(record.c.voucherId, *before, record.c.accountId);
    const QString caseNo = CaseNumberToStore(record.c, record.c.voucherId, kCaseNoBox);
    // Under the party and number of a running case of the year this one was
    // carried from, the Old Case is its take-over: it holds what that year
    // leaves unpaid, carries the party's opening balance as that year
    // closed it (never replacing it), and books what that year left
    // unbooked of the case's hire charges.
    std::optional<takenover::TakeOver> takeOver;
    {
        takenover::OldCaseFigures f;
        f.oldCaseId = record.c.voucherId;
        f.accountId = record.c.accountId;
        f.caseNo = caseNo;
        for (const InstallmentRow& row : record.c.installments)
            f.pending.insert(int(row.installmentNo), amounts::Paise(row.installmentAmt));
        f.actual = amounts::SignedPaise(record.actualBalance, record.actualDC);
        f.difference = amounts::SignedPaise(record.differenceAmt, record.differenceDC);
        f.deposit = amounts::Paise(record.c.contingencyDeposit);
        takeOver = takenover::checkTakeOver(f);
        if (takeOver && takeOver->refusal)
            throw CaseRefused(takeOverRefusal(*takeOver));
    }
    if (!takeOver && yearBefore)
        refuseCountingTwice(record, before, wasTakeOver, caseNo);
    const bool keptTakeOver = !takeOver && wasTakeOver && !yearBefore;
    // An opening carried from the year before is never replaced: an Old Case
    // that takes over no case of it adds its balance to it.
    const bool adds = !takeOver && !keptTakeOver && openingCarried(record.c.accountId);
    if (!takeOver && !keptTakeOver && !adds && !replaceConfirmed && OpeningBalanceNeedsConfirmation(record)) {
        QSqlQuery held = db::exec(conn(), QStringLiteral("SELECT OpBal, DC FROM Account WHERE AccountID = ?"),
            {record.c.accountId});
        const double now = held.next()
            ? amounts::Rounded(held.value(0).toDouble()) * (held.value(1).toString() == QLatin1String("C") ? -1 : 1)
            : 0.0;
        const double replacement
            = amounts::Rounded(record.actualBalance) * (record.actualDC == QLatin1String("C") ? -1 : 1);
        throw OpeningBalanceQuestion(now, replacement);
    }

    const CaseRecord& r = record.c;
    qint64 id = r.voucherId;
    QVariant sessionId, sessionName;
    if (id != 0) {
        QSqlQuery q = db::exec(conn(),
            QStringLiteral("SELECT SessionID, SessionName, TransactionType FROM Voucher WHERE VoucherID = ?"), {id});
        if (!q.next() || q.value(2).toString() != kOldCase)
            throw db::SqlError(3021, QStringLiteral("No current record."));
        sessionId = q.value(0);
        sessionName = q.value(1);
    }

    vouchers::VoucherHeader h;
    h.transactionType = kOldCase;
    h.vchNo = CaseVoucherNumber(caseNo, id);
    h.date = r.date;
    h.session = vouchers::VoucherSession::current();
    // Its installments still to be paid are the ones ticked now.
    OldCaseRecord written = record;
    written.balanceInstallments = double(r.installments.size());
    h.columns = oldCaseColumns(written, caseNo);
    if (id == 0) {
        id = vouchers::PostVoucher(h, {}, vouchers::BalanceRule::NotChecked);
        sessionId = h.session->id;
        sessionName = h.session->name;
    } else {
        keepInstallmentsInUse(id, r.installments);
        // A take-over's party change moves no opening: each party opens at
        // what the year before closes him at. What a case that took over
        // nothing set or added goes from the party it leaves, and from its
        // own where it is a take-over now (that adds nothing).
        if (before && !wasTakeOver) {
            const bool carried = openingCarried(before->accountId);
            if (before->accountId != r.accountId && !carried && !takeOver)
                takeBalanceBack(*before);
            else if (carried && (before->accountId != r.accountId || takeOver))
                moveOpening(before->accountId, -amounts::SignedPaise(before->amount, before->side));
        }
        vouchers::RewriteVoucher(r.loaded, h, {}, vouchers::BalanceRule::NotChecked);
    }

    const CaseRowStamp stamp{id, kOldCase, caseNo, r.accountId, r.accountName, sessionId, sessionName};
    WriteCaseInstallments(stamp, r.installments);
    db::exec(conn(), QStringLiteral("DELETE FROM Attachments WHERE VoucherID = ?"), {id});
    WriteCaseAttachments(stamp, r.attachments);
    if (adds) {
        // What the stored case added before is replaced by what it adds now.
        const qint64 added = before && before->accountId == r.accountId && !wasTakeOver
            ? amounts::SignedPaise(before->amount, before->side)
            : 0;
        moveOpening(r.accountId, amounts::SignedPaise(record.actualBalance, record.actualDC) - added);
    } else if (!takeOver && !keptTakeOver) {
        db::exec(conn(), QStringLiteral("UPDATE Account SET OpBal = ?, DC = ? WHERE AccountID = ?"),
            {amounts::Rounded(record.actualBalance), StoredText(record.actualDC), r.accountId});
    }
    // The hire charges of a running case are inside the balance that becomes
    // its party's opening balance, whatever the option; only in a company
    // that books them at receipt are those its balance is short of its
    // installments by booked by its receipts.
    // A take-over books what the year before left unbooked, whatever else
    // the party's opening balance holds.
    if (takeOver) {
        takenover::recordHireChargesToBook(conn(), id, takeOver->hireChargesToBook);
        RecordHireChargesBasis(id, takeOver->atReceipt && takeOver->hireChargesToBook > 0);
    } else if (keptTakeOver) {
        // What the take-over recorded stays: its hire charges to book and
        // how they are booked.
    } else {
        if (db::hasTable(conn(), QStringLiteral("OldCaseHireCharges")))
            db::exec(conn(), QStringLiteral("DELETE FROM OldCaseHireCharges WHERE VoucherID = ?"), {id});
        RecordHireChargesBasis(id, booksAtReceiptAsWritten(id));
    }
    // Saved as the clerk brought it up to date: a mark the year change left
    // on its installments is settled; one for what both years gave the case
    // only once nothing is given beyond its figures.
    casestosettle::clear(conn(), id);
    if (takeOver)
        settleVoucherMark(id, *takeOver);
    tx.commit();
    return {id, caseNo};
}

std::optional<TakeOverFill> FillTakeOver(qint64 accountId, const QString& caseNo, const OldCaseBoxes& shown)
{
    const std::optional<takenover::YearBeforeCase> y = takenover::yearBeforeCase(accountId, caseNo);
    if (!y)
        return std::nullopt;
    const auto money = [](double v) { return vouchers::PlainNumber(amounts::Rounded(v)); };
    TakeOverFill fill;
    OldCaseBoxes& b = fill.boxes;
    b = shown;
    b.calculationMethod = y->calculationMethod == QLatin1String("Flat") ? QStringLiteral("Flat") : QStringLiteral("IRR");
    b.disbursment = money(y->disbursment);
    b.noOfInstallments = vouchers::PlainNumber(y->noOfInstallments);
    b.hireCharges = money(y->hireCharges);
    b.contingencyDeposit = money(y->depositHeld / 100.0);
    b.interestRate = vouchers::PlainNumber(y->interestRate);
    b.contingencyRate = vouchers::PlainNumber(y->contingencyRate);
    b.irr = vouchers::PlainNumber(y->irr);
    b.agreedValue = money(y->agreedValue);
    b.installmentFirst = money(y->installmentFirst);
    b.installmentRest = money(y->installmentRest);
    b.hireChargesFirst = money(y->hireChargesFirst);
    b.hireChargesRest = money(y->hireChargesRest);
    if (y->firstDueDate.isValid())
        b.firstDueDate = y->firstDueDate;
    if (y->expiryDate.isValid())
        b.expiryDate = y->expiryDate;
    fill.flat = y->calculationMethod == QLatin1String("Flat");
    // Every installment of the plan, as that year asks it; the ones it
    // leaves unpaid ticked, at what is left of them.
    const auto cell = [](qint64 paise, bool first) {
        return first ? vouchers::PlainNumber(paise / 100.0) : rounding::formatPlain(paise / 100.0, 2);
    };
    int unpaid = 0;
    for (const takenover::YearBeforeCase::Installment& i : y->installments) {
        const bool open = i.left > 0;
        const bool first = fill.rows.isEmpty();
        OldCaseRow row;
        row.number = QString::number(i.number);
        row.date = i.date.toString(QStringLiteral("dd-MM-yyyy"));
        row.value = cell(open ? i.left : i.amount, first);
        row.interest = cell(open ? i.hireLeft : i.hire, first);
        row.conti = cell(open ? i.contingencyLeft : i.contingency, first);
        row.principle = cell(open ? i.capitalLeft : i.capital, first);
        row.balance = cell(i.capitalBalance, first);
        row.ticked = open;
        unpaid += open ? 1 : 0;
        fill.rows << row;
    }
    b.balanceInstallments = QString::number(unpaid);
    const qint64 pending = y->pending();
    fill.caseBalance = std::abs(pending) / 100.0;
    fill.caseDC = pending < 0 ? QStringLiteral("C") : QStringLiteral("D");
    fill.actualBalance = std::abs(y->opening) / 100.0;
    fill.actualDC = y->opening < 0 ? QStringLiteral("C") : QStringLiteral("D");
    const qint64 difference = y->opening - pending;
    fill.differenceAmt = std::abs(difference) / 100.0;
    fill.differenceDC = difference < 0 ? QStringLiteral("C") : QStringLiteral("D");
    return fill;
}

std::optional<OldCaseRecord> LoadOldCase(qint64 voucherId)
{
    // The record and its digest of one moment.
    const records::Snapshot moment;
    QSqlQuery q = db::exec(conn(),
        QStringLiteral("SELECT * FROM Voucher WHERE VoucherID = ? AND TransactionType = 'Old Case'"), {voucherId});
    if (!q.next())
        return std::nullopt;
    const QSqlRecord rec = q.record();
    auto col = [&](const char* name) -> QVariant {
        const int i = rec.indexOf(QString::fromLatin1(name));
        return i < 0 ? QVariant() : q.value(i);
    };

    OldCaseRecord o;
    CaseRecord& r = o.c;
    r.voucherId = col("VoucherID").toLongLong();
    r.loaded = records::LoadedVoucher(r.voucherId, col("TransactionType"), col("VchNo"), col("Date"), col("CaseNo"));
    r.transactionType = kOldCase;
    r.date = ReadStoredDate(col("Date"));
    r.caseNo = col("CaseNo").toString();
    r.accountId = col("AccountID").toLongLong();
    r.installmentDueDate = ReadStoredDate(col("InstallmentDueDate"));
    r.expiryDate = ReadStoredDate(col("ExpiryDate"));
    ReadCommonCaseColumns(r, col);
    o.articleId = col("ArticleID").toLongLong();
    o.actualBalance = col("ActualBalance").toDouble();
    o.actualDC = col("ActualDC").toString();
    o.caseBalance = col("CaseBalance").toDouble();
    o.caseDC = col("CaseDC").toString();
    o.balanceInstallments = col("BalanceInstallments").toDouble();
    o.differenceAmt = col("DifferenceAmt").toDouble();
    o.differenceDC = col("DifferenceDC").toString();
    r.calculationMethod = col("CalculationMethod").toString();
    q = QSqlQuery();

    r.installments = ReadCaseInstallments(voucherId);
    r.attachments = ReadCaseAttachments(voucherId);
    r.closedOn = CaseClosedOn(voucherId);
    r.financeLocked = CaseHasReceiptsOrExpenses(voucherId);
    return o;
}

std::optional<CaseRefusal> OldCaseDeleteRefusal(qint64 voucherId)
{
    CaseRefusal r;
    r.icon = msg::Icon::Critical;
    r.title = QStringLiteral("Can Not Delete...!");
    const bool receipts =
        db::scalar(conn(), QStringLiteral("SELECT 1 FROM Receipt WHERE CaseID = ? LIMIT 1"), {voucherId}).isValid()
        || db::scalar(conn(),
               QStringLiteral("SELECT 1 FROM Voucher WHERE CaseID = ? AND TransactionType = 'Installment Receipt' "
                              "LIMIT 1"),
               {voucherId})
               .isValid();
    if (receipts) {
        r.text = QStringLiteral("Some Installments have been received against this case\r"
                                "First Delete these installments and then try again to delete the selected case");
        return r;
    }
    const QVariant other = db::scalar(conn(),
        QStringLiteral("SELECT TransactionType FROM Voucher WHERE CaseID = ? AND VoucherID <> ? ORDER BY VoucherID "
                       "LIMIT 1"),
        {voucherId, voucherId});
    if (!other.isValid())
        return std::nullopt;
    r.text = QStringLiteral("A '%1' voucher has been entered against this case\r"
                            "First Delete it and then try again to delete the selected case")
                 .arg(other.toString());
    return r;
}

bool DeleteOldCase(const records::Loaded& loaded)
{
    const qint64 voucherId = loaded.key;
    db::Transaction tx(conn());
    records::RequireLoaded(loaded);
    const QVariant type =
        db::scalar(conn(), QStringLiteral("SELECT TransactionType FROM Voucher WHERE VoucherID = ?"), {voucherId});
    if (!type.isValid() || type.toString() != kOldCase)
        return false;
    if (auto r = OldCaseDeleteRefusal(voucherId))
        throw CaseRefused(*r);
    // What it added to an opening carried from the year before goes with
    // it; a take-over added nothing.
    if (const std::optional<SetBalance> set = balanceSetBy(voucherId);
        set && !recordedTakeOver(voucherId) && openingCarried(set->accountId))
        moveOpening(set->accountId, -amounts::SignedPaise(set->amount, set->side));
    for (const char* t : {"Voucher", "Installments", "Tran", "Attachments", "CaseHireChargesBasis"})
        db::exec(conn(), QStringLiteral("DELETE FROM %1 WHERE VoucherID = ?").arg(QString::fromLatin1(t)), {voucherId});
    if (db::hasTable(conn(), QStringLiteral("OldCaseHireCharges")))
        db::exec(conn(), QStringLiteral("DELETE FROM OldCaseHireCharges WHERE VoucherID = ?"), {voucherId});
    casestosettle::clear(conn(), voucherId);
    casestosettle::clearVouchers(conn(), voucherId);
    tx.commit();
    return true;
}

} // namespace cases
