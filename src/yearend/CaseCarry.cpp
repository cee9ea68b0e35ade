#include "yearend/CaseCarry.h"

#include "data/SchemaUpgrade.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/Rounding.h"
#include "yearend/CaseAcrossYears.h"
#include "yearend/CasesToSettle.h"
#include "yearend/TakenOverCases.h"
#include "yearend/YearChangeInternal.h"

#include <QMap>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <optional>

namespace yearchange::casecarry {

namespace {

// The CarriedCaseReceipts table: what the old year had received of each
// installment of its running cases when it was last carried, by the party,
// the case number and the installment's number (the keys a take-over in the
// next year keeps).
void ensureCarriedCaseReceipts(const QString& c)
{
    db::exec(c, QStringLiteral("CREATE TABLE IF NOT EXISTS CarriedCaseReceipts (AccountID INTEGER NOT NULL, "
                               "CaseNo TEXT NOT NULL, InstallmentNo INTEGER NOT NULL, Received REAL NOT NULL, "
                               "HireCharges REAL NOT NULL, PRIMARY KEY (AccountID, CaseNo, InstallmentNo))"));
}

// A running case taken over in the next year: its party by its key there
// and by the key the old year knows it by.
struct OldCase {
    qint64 id;
    qint64 accountId;
    QString caseNo, party;
    double caseBalance;
    qint64 oldAccountId = 0;
};

// The installments of the old year's case whose receipts moved since the
// year was last carried, or that the Old Case holds otherwise than the old
// year leaves them. known: false when the year was carried before the
// receipts were recorded, so that what moved cannot be told.
struct ReceiptsSince {
    QList<OldYearInstallment> since;
    bool known = true;
};

ReceiptsSince receiptsSince(const QString& t, const OldCase& o, const QMap<int, OldYearInstallment>& installments,
    bool recordedBefore)
{
    ReceiptsSince out;
    for (const OldYearInstallment& i : installments) {
        QSqlQuery c = db::exec(t,
            QStringLiteral("SELECT Received, HireCharges FROM CarriedCaseReceipts WHERE AccountID = ? AND "
                           "CaseNo = ? AND InstallmentNo = ?"),
            {o.oldAccountId, o.caseNo, i.number});
        qint64 before = 0;
        if (c.next()) {
            before = amounts::Paise(c.value(0).toDouble());
        } else if (!recordedBefore) {
            out.known = false;
        }
        c.finish();
        // An Old Case taken over between two runs may hold the old year's
        // installment as it was then, not as it is now, when its receipts
        // came and went between the runs; and one paid off then (when it
        // was taken over, or by a run since) is not in it at all.
        const QVariant holds = db::scalar(t,
            QStringLiteral("SELECT InstallmentAmt FROM Installments WHERE VoucherID = ? AND InstallmentNo = ?"),
            {o.id, i.number});
        const qint64 left = std::max<qint64>(0, i.amountPaise - i.receivedPaise);
        const qint64 held = holds.isValid() ? amounts::Paise(holds.toDouble()) : 0;
        if (i.receivedPaise != before || held != left)
            out.since << i;
    }
    return out;
}

// What the receipts since make of the Old Case's installments: each one
// changed, or the reason it cannot be brought along.
struct ReceiptCarry {
    struct Change {
        qint64 installmentId; // 0: not in the Old Case, given back
        qint64 amountAfter;
        qint64 hireAfter;
        QString number;
        const OldYearInstallment* from;
    };
    QList<Change> changes;
    QString refusal;
};

// Each installment the old year received on is brought to what the old
// year leaves unpaid of it now: the Old Case holds it as the old year left
// it when it was taken over (before or after the last record), with
// nothing received or charged on it in this year. One the Old Case does
// not hold was paid off then: what the old year leaves of it now is asked
// again, its hire-charge part the part not received (taken first, as the
// receipt engine takes it).
ReceiptCarry planReceipts(const QString& t, const OldCase& o, const QList<OldYearInstallment>& since)
{
    ReceiptCarry out;
    for (const OldYearInstallment& d : since) {
        QSqlQuery i = db::exec(t,
            QStringLiteral("SELECT InstallmentID, InstallmentAmt, IFNULL(HireChargesAmt, 0) FROM Installments "
                           "WHERE VoucherID = ? AND InstallmentNo = ?"),
            {o.id, d.number});
        const qint64 left = std::max<qint64>(0, d.amountPaise - d.receivedPaise);
        if (!i.next()) {
            if (left != 0)
                out.changes << ReceiptCarry::Change{0, left,
                    std::clamp<qint64>(d.hirePaise - d.hireReceivedPaise, 0, left), QString::number(d.number), &d};
            continue;
        }
        const qint64 id = i.value(0).toLongLong();
        const qint64 amount = amounts::Paise(i.value(1).toDouble());
        const qint64 hire = amounts::Paise(i.value(2).toDouble());
        i.finish();
        if (amount == left)
            continue; // taken over after those receipts
        if (amount > d.amountPaise) {
            out.refusal = QStringLiteral("installment %1 holds more than the last year's installment").arg(d.number);
            return out;
        }
        const QStringList used = takenover::vouchersOnInstallment(t, o.id, d.number);
        if (!used.isEmpty()) {
            // The step that works first: the receipt of one of the years goes.
            out.refusal = QStringLiteral("installment %1 has been received or charged in this year too (%2); delete "
                                         "that here first (or the last year's receipt of it, then run Change "
                                         "Financial Year again for the last year)")
                              .arg(d.number)
                              .arg(used.join(QStringLiteral(", ")));
            return out;
        }
        // What the old year had received of it when it was taken over, and
        // of its hire-charge part (taken first, as the receipt engine takes it).
        const qint64 hireThen = std::min(d.amountPaise - amount, d.hirePaise);
        out.changes << ReceiptCarry::Change{id, left,
            std::clamp<qint64>(hire - (d.hireReceivedPaise - hireThen), 0, left), QString::number(d.number), &d};
    }
    return out;
}

// Writes the old year's installment into the Old Case again, asking the
// amount given, under a new key: a case's schedule is read in date and
// number order, not in key order.
void giveBack(const QString& t, qint64 oldCaseId, const OldYearInstallment& i, qint64 amount, qint64 hire)
{
    const qint64 id = db::nextKey(t, QStringLiteral("Installments"), QStringLiteral("InstallmentID"));
    db::exec(t,
        QStringLiteral("INSERT INTO Installments (InstallmentID, VoucherID, TransactionType, CaseNo, AccountID, "
                       "AccountName, InstallmentNo, InstallmentDate, InstallmentAmt, HireChargesAmt, ContingencyAmt, "
                       "CapitalAmt, CapitalBalance, SessionID, SessionName) "
                       "SELECT ?, VoucherID, TransactionType, CaseNo, AccountID, AccountName, ?, ?, ?, ?, ?, ?, ?, "
                       "SessionID, SessionName FROM Voucher WHERE VoucherID = ?"),
        {id, i.number, i.date, amount / 100.0, hire / 100.0, i.contingency, i.capital, i.capitalBalance, oldCaseId});
}

// Carries the receipts into the Old Case's installments.
void carryReceipts(const QString& t, const OldCase& o, const ReceiptCarry& plan, CaseCarry& carry)
{
    for (const ReceiptCarry::Change& c : plan.changes) {
        carry.installments << c.number;
        if (c.installmentId == 0)
            giveBack(t, o.id, *c.from, c.amountAfter, c.hireAfter);
        else if (c.amountAfter == 0)
            db::exec(t, QStringLiteral("DELETE FROM Installments WHERE InstallmentID = ?"), {c.installmentId});
        else
            db::exec(t, QStringLiteral("UPDATE Installments SET InstallmentAmt = ?, HireChargesAmt = ? "
                                       "WHERE InstallmentID = ?"),
                {c.amountAfter / 100.0, c.hireAfter / 100.0, c.installmentId});
    }
}

// The Old Case's own figures from what it holds now: the case balance is
// its installments still to be paid; the actual balance the party's
// opening as it stands now; the difference what lies between; the hire
// charges its receipts book what the old year's case (oldYearCase) leaves
// unbooked. Set in the carry (and listed) when any of them moved.
bool setOldCaseFigures(const QString& t, const OldCase& o, qint64 oldYearCase, CaseCarry& carry)
{
    const qint64 pending = amounts::Paise(
        db::scalar(t, QStringLiteral("SELECT IFNULL(paise_total(InstallmentAmt), 0.0) FROM Installments WHERE VoucherID = ?"), {o.id})
            .toDouble());
    qint64 actual = 0;
    {
        // What the old year closes the party at, as the update has just
        // recorded it: not what another Old Case of the party added here.
        const bool recorded
            = db::scalar(t, QStringLiteral("SELECT 1 FROM CarriedOpening WHERE AccountID = ?"), {o.accountId}).isValid();
        QSqlQuery a = db::exec(t,
            recorded ? QStringLiteral("SELECT OpBal, DC FROM CarriedOpening WHERE AccountID = ?")
                     : QStringLiteral("SELECT OpBal, DC FROM Account WHERE AccountID = ?"),
            {o.accountId});
        if (a.next())
            actual = detail::signedPaise(a.value(0), a.value(1));
    }
    const qint64 difference = actual - pending;
    const qint64 left
        = db::scalar(t, QStringLiteral("SELECT COUNT(*) FROM Installments WHERE VoucherID = ?"), {o.id}).toLongLong();
    bool atReceipt = false;
    const qint64 toBook = takenover::hireChargesLeftToBook(db::CompanyDatabase, oldYearCase, &atReceipt);

    // As the Old Case stands.
    const bool recorded = db::hasTable(t, QStringLiteral("OldCaseHireCharges"));
    QSqlQuery w = db::exec(t,
        QStringLiteral("SELECT CASE WHEN ActualDC = 'C' THEN -IFNULL(ActualBalance, 0) ELSE IFNULL(ActualBalance, 0) END, "
                       "CASE DifferenceDC WHEN 'C' THEN -IFNULL(DifferenceAmt, 0) ELSE IFNULL(DifferenceAmt, 0) END, "
                       "BalanceInstallments, %1 FROM Voucher v WHERE v.VoucherID = ?")
            .arg(schemaupgrade::OldCaseHireChargesToBookSql(QStringLiteral("v"), recorded)),
        {o.id});
    const bool found = w.next();
    const qint64 actualWas = found ? amounts::Paise(w.value(0).toDouble()) : 0;
    const qint64 differenceWas = found ? amounts::Paise(w.value(1).toDouble()) : 0;
    const qint64 leftWas = found ? qint64(w.value(2).toDouble()) : -1;
    const qint64 toBookWas = found ? amounts::Paise(w.value(3).toDouble()) : 0;
    const bool toBookRecorded = recorded
        && db::scalar(t, QStringLiteral("SELECT 1 FROM OldCaseHireCharges WHERE VoucherID = ?"), {o.id}).isValid();
    w.finish();

    carry.caseBalanceAfter = pending / 100.0;
    carry.actualBefore = actualWas / 100.0;
    carry.actualAfter = actual / 100.0;
    carry.hireChargesBefore = toBookWas / 100.0;
    carry.hireChargesAfter = toBook / 100.0;
    const bool moved = !carry.installments.isEmpty() || actualWas != actual || differenceWas != difference
        || leftWas != left || toBookWas != toBook;
    if (moved)
        db::exec(t,
            QStringLiteral("UPDATE Voucher SET CaseBalance = ?, CaseDC = ?, ActualBalance = ?, ActualDC = ?, "
                           "DifferenceAmt = ?, DifferenceDC = ?, BalanceInstallments = ? WHERE VoucherID = ?"),
            {std::abs(pending) / 100.0, pending < 0 ? QStringLiteral("C") : QStringLiteral("D"),
                std::abs(actual) / 100.0, actual < 0 ? QStringLiteral("C") : QStringLiteral("D"),
                std::abs(difference) / 100.0, difference < 0 ? QStringLiteral("C") : QStringLiteral("D"), left, o.id});
    if (moved || !toBookRecorded)
        takenover::recordHireChargesToBook(t, o.id, toBook);
    // Hire charges still to book are booked by its receipts.
    if (atReceipt && toBook > 0 && db::hasTable(t, QStringLiteral("CaseHireChargesBasis")))
        db::exec(t, QStringLiteral("INSERT OR REPLACE INTO CaseHireChargesBasis (VoucherID, AtReceipt) VALUES (?, 'Y')"),
            {o.id});
    return moved;
}

// An Old Case still running here whose case the old year (the source, open
// as the company database) has closed: the hirer owes nothing more of that
// case, so the Old Case must not ask its installments. The reason it is
// listed for, naming the closing and the steps that settle it; nothing
// otherwise.
std::optional<QString> closedInTheOldYear(const QString& t, const OldCase& o)
{
    const QString s = db::CompanyDatabase;
    if (db::scalar(t, QStringLiteral("SELECT 1 FROM Voucher WHERE VoucherID = ? AND IFNULL(Closed, 'N') = 'Y'"), {o.id})
            .isValid())
        return std::nullopt;
    const std::optional<qint64> taken
        = acrossyears::closedCaseTakenOver(s, o.oldAccountId, o.caseNo, acrossyears::pendingOf(t, o.id));
    if (!taken)
        return std::nullopt;
    const std::optional<qint64> closing = acrossyears::closingOf(s, *taken);
    return QStringLiteral("its case was closed in the last year%1; delete this Old Case here (its vouchers here "
                          "first), or that closing there and run Change Financial Year again for the last year")
        .arg(closing ? QStringLiteral(" by ") + takenover::voucherName(s, *closing) : QString());
}

} // namespace

QList<OldYearInstallment> oldYearInstallments(const QString& source)
{
    QList<OldYearInstallment> out;
    QSqlQuery q = db::exec(source,
        QStringLiteral("SELECT v.AccountID, v.CaseNo, i.InstallmentNo, IFNULL(i.HireChargesAmt, 0), "
                       "(SELECT IFNULL(paise_total(r.ReceiptAmt), 0.0) FROM Receipt r WHERE r.InstallmentID = i.InstallmentID "
                       "AND r.CaseID = v.VoucherID), IFNULL(i.InstallmentAmt, 0), i.InstallmentDate, "
                       "i.ContingencyAmt, i.CapitalAmt, i.CapitalBalance, v.VoucherID "
                       "FROM Voucher v JOIN Installments i ON i.VoucherID = v.VoucherID "
                       "WHERE v.TransactionType IN ('New Case','Old Case') AND IFNULL(v.Closed, 'N') <> 'Y' "
                       "AND IFNULL(v.CaseNo, '') <> '' ORDER BY v.VoucherID, i.InstallmentNo"));
    while (q.next()) {
        OldYearInstallment i;
        i.caseId = q.value(10).toLongLong();
        i.accountId = q.value(0).toLongLong();
        i.caseNo = q.value(1).toString();
        i.number = q.value(2).toInt();
        i.amountPaise = amounts::Paise(q.value(5).toDouble());
        i.hirePaise = std::max<qint64>(0, amounts::Paise(q.value(3).toDouble()));
        i.receivedPaise = amounts::Paise(q.value(4).toDouble());
        i.hireReceivedPaise = std::min(i.receivedPaise, i.hirePaise);
        i.date = q.value(6);
        i.contingency = q.value(7);
        i.capital = q.value(8);
        i.capitalBalance = q.value(9);
        out << i;
    }
    return out;
}

void recordCaseReceipts(const QString& target, const QList<OldYearInstallment>& installments)
{
    ensureCarriedCaseReceipts(target);
    db::exec(target, QStringLiteral("DELETE FROM CarriedCaseReceipts"));
    for (const OldYearInstallment& i : installments)
        db::exec(target,
            QStringLiteral("INSERT OR REPLACE INTO CarriedCaseReceipts (AccountID, CaseNo, InstallmentNo, Received, "
                           "HireCharges) VALUES (?, ?, ?, ?, ?)"),
            {i.accountId, i.caseNo, i.number, i.receivedPaise / 100.0, i.hireReceivedPaise / 100.0});
}

QString caseLabel(const QString& caseNo, const QString& party)
{
    return QStringLiteral("Old Case %1 of %2").arg(caseNo, party);
}

QList<KeyedInBothYears> keyedInBothYears(const QString& t)
{
    QList<KeyedInBothYears> out;
    // A year carried before the record cannot tell what it carried.
    if (!db::hasTable(t, QStringLiteral("CarriedCaseReceipts")))
        return out;
    const QString s = db::CompanyDatabase;
    QSqlQuery q = db::exec(t, QStringLiteral("SELECT VoucherID, AccountID, CaseNo, AccountName FROM Voucher "
                                             "WHERE TransactionType = 'Old Case' ORDER BY VoucherID"));
    QList<KeyedInBothYears> oldCases;
    while (q.next())
        oldCases << KeyedInBothYears{q.value(0).toLongLong(), q.value(1).toLongLong(), 0, q.value(2).toString(),
            q.value(3).toString()};
    q.finish();
    for (KeyedInBothYears& o : oldCases) {
        o.oldAccountId = acrossyears::keyInYearBefore(t, o.accountId);
        if (o.oldAccountId == 0 || o.caseNo.isEmpty())
            continue;
        const bool runningThere = db::scalar(s,
            QStringLiteral("SELECT 1 FROM Voucher WHERE TransactionType IN ('New Case','Old Case') AND AccountID = ? "
                           "AND CaseNo = ? AND IFNULL(Closed, 'N') <> 'Y' LIMIT 1"),
            {o.oldAccountId, o.caseNo})
                                      .isValid();
        const bool carried = db::scalar(t,
            QStringLiteral("SELECT 1 FROM CarriedCaseReceipts WHERE AccountID = ? AND CaseNo = ? LIMIT 1"),
            {o.oldAccountId, o.caseNo})
                                 .isValid();
        if (runningThere && !carried)
            out << o;
    }
    return out;
}

void carryRunningCases(const QString& t, const QList<OldYearInstallment>& now, Result& r)
{
    // Old Cases whose case the old year keyed after they were saved here:
    // the update moved their party's opening by nothing of it, and nothing
    // of that case is carried or recorded until one of the two goes.
    const QList<KeyedInBothYears> twice = keyedInBothYears(t);
    QSet<qint64> keyedTwice;
    QSet<std::pair<qint64, QString>> notRecorded;
    for (const KeyedInBothYears& k : twice) {
        keyedTwice.insert(k.id);
        notRecorded.insert({k.oldAccountId, k.caseNo});
        r.casesToCheck << caseLabel(k.caseNo, k.party)
                + QStringLiteral(": keyed in both years (the last year's case of that number was keyed after this "
                                 "Old Case), so the party's balance is not carried again; delete this Old Case here "
                                 "(its vouchers here first; what it added to the party's opening goes with it), run "
                                 "Change Financial Year again for the last year, then take that case over here");
    }
    // A year carried with the record has the table, empty when the old year
    // had no running case then (a case opened since had received nothing).
    const bool recordedBefore = db::hasTable(t, QStringLiteral("CarriedCaseReceipts"));
    ensureCarriedCaseReceipts(t);
    using Key = std::pair<qint64, QString>;
    QMap<Key, QMap<int, OldYearInstallment>> received;
    QMap<qint64, QSet<QString>> casesOfParty;
    for (const OldYearInstallment& i : now) {
        received[{i.accountId, i.caseNo}].insert(i.number, i);
        casesOfParty[i.accountId].insert(i.caseNo);
    }

    // A case the update cannot bring along is listed, and marked in the
    // next year: nothing more is saved against it there until the clerk
    // settles it.
    auto toSettle = [&](qint64 oldCaseId, const QString& label, const QString& reason) {
        r.casesToCheck << label + QStringLiteral(": ") + reason;
        casestosettle::mark(t, oldCaseId, reason);
    };
    QList<OldCase> oldCases;
    {
        QSqlQuery q = db::exec(t, QStringLiteral("SELECT VoucherID, AccountID, CaseNo, AccountName, "
                                                 "CASE WHEN CaseDC = 'C' THEN -IFNULL(CaseBalance, 0) "
                                                 "ELSE IFNULL(CaseBalance, 0) END "
                                                 "FROM Voucher WHERE TransactionType = 'Old Case' ORDER BY VoucherID"));
        while (q.next())
            oldCases << OldCase{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString(),
                q.value(3).toString(), q.value(4).toDouble()};
    }
    for (OldCase& o : oldCases)
        o.oldAccountId = acrossyears::keyInYearBefore(t, o.accountId);
    for (const OldCase& o : oldCases) {
        if (keyedTwice.contains(o.id))
            continue;
        // The case it took over: the party's case of that number. One
        // numbered afresh is not told from another case of the party: when
        // the party's balance moved, it is listed.
        const Key key{o.oldAccountId, o.caseNo};
        const auto found = received.constFind(key);
        if (found == received.cend()) {
            if (const std::optional<QString> closed = closedInTheOldYear(t, o)) {
                toSettle(o.id, caseLabel(o.caseNo, o.party), *closed);
                continue;
            }
            // Carried as running last time, taken over here, neither running
            // nor closed there now: deleted or moved to another party since.
            if (recordedBefore
                && db::scalar(t, QStringLiteral("SELECT 1 FROM CarriedCaseReceipts WHERE AccountID = ? AND "
                                                "CaseNo = ? LIMIT 1"),
                       {o.oldAccountId, o.caseNo})
                       .isValid()) {
                r.casesToCheck << caseLabel(o.caseNo, o.party)
                        + QStringLiteral(": its case is no longer running under this party in the last year (deleted "
                                         "there, or moved to another party, since it was taken over), and the party's "
                                         "opening balance moved without this Old Case; put the case back under this "
                                         "party there and run Change Financial Year again for the last year, or change "
                                         "this Old Case's party to the one that year holds the case under (delete this "
                                         "Old Case, its vouchers here first, where that year deleted the case)");
                continue;
            }
            const bool moved = std::any_of(r.moves.cbegin(), r.moves.cend(),
                [&](const OpeningMove& m) { return m.takenOver && m.name == o.party; });
            if (moved && casesOfParty.contains(o.oldAccountId))
                toSettle(o.id, caseLabel(o.caseNo, o.party),
                    QStringLiteral("the party's running cases in this year bear other numbers"));
            continue; // not a case of the old year
        }
        const QString label = caseLabel(o.caseNo, o.party);
        // The case of the old year it takes over: one of that party and
        // number, else another case is not told from it.
        QSet<qint64> oldYearCases;
        for (const OldYearInstallment& i : *found)
            oldYearCases.insert(i.caseId);
        // What the old year received of each installment since it was recorded.
        const ReceiptsSince receipts = receiptsSince(t, o, *found, recordedBefore);
        CaseCarry carry{o.caseNo, o.party, {}, o.caseBalance, 0};
        if (!receipts.since.isEmpty()) {
            if (!receipts.known) {
                toSettle(o.id, label, QStringLiteral("its year was carried before its receipts were recorded"));
                continue;
            }
            // A case already waiting for the clerk is not in step with the old
            // year: it is not moved again, only listed again.
            if (const std::optional<QString> waiting = casestosettle::reasonOf(t, o.id)) {
                toSettle(o.id, label, *waiting);
                continue;
            }
            // Another case of the old year under that party and number.
            const qint64 sameNumber = db::scalar(db::CompanyDatabase,
                QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE TransactionType IN ('New Case','Old Case') AND "
                               "AccountID = ? AND CaseNo = ? AND IFNULL(Closed, 'N') <> 'Y'"),
                {key.first, key.second})
                                          .toLongLong();
            if (sameNumber != 1) {
                toSettle(o.id, label, QStringLiteral("the last year has %1 cases of that number").arg(sameNumber));
                continue;
            }
            const ReceiptCarry plan = planReceipts(t, o, receipts.since);
            if (!plan.refusal.isEmpty()) {
                toSettle(o.id, label, plan.refusal);
                continue;
            }
            carryReceipts(t, o, plan, carry);
        } else if (casestosettle::reasonOf(t, o.id) || oldYearCases.size() != 1) {
            continue; // left as it is, for the clerk
        }
        if (setOldCaseFigures(t, o, *oldYearCases.cbegin(), carry))
            r.casesCarried << carry;
    }
    if (notRecorded.isEmpty()) {
        recordCaseReceipts(t, now);
        return;
    }
    QList<OldYearInstallment> recorded;
    for (const OldYearInstallment& i : now)
        if (!notRecorded.contains({i.accountId, i.caseNo}))
            recorded << i;
    recordCaseReceipts(t, recorded);
}

namespace {

using acrossyears::Given;
using acrossyears::Kind;
using acrossyears::namesOf;

// What the old year's case gave now (there), what the next year was last
// carried with of it (before) and what its Old Case was given (here).
struct CaseVouchers {
    QList<Given> there, before, here;
};

// What the routines of the kinds make of an Old Case: what is counted by
// it from now on, or why it cannot be.
struct VouchersCarry {
    QStringList counted;
    QStringList reasons;
};

QList<Given> ofKind(const QList<Given>& given, Kind kind)
{
    QList<Given> out;
    for (const Given& g : given)
        if (g.kind == kind)
            out << g;
    return out;
}

qint64 paiseOf(const QList<Given>& given)
{
    qint64 total = 0;
    for (const Given& g : given)
        total += g.paise;
    return total;
}

// The vouchers of the old year not carried before.
QList<Given> since(const QList<Given>& there, const QList<Given>& before)
{
    QList<Given> out;
    for (const Given& g : there)
        if (std::none_of(before.cbegin(), before.cend(),
                [&](const Given& b) { return b.voucherId == g.voucherId && b.kind == g.kind; }))
            out << g;
    return out;
}

// A refund of the deposit or a rebate of the hire charges over both years,
// within the old year's case's figure (bound). over: what is said of a case
// given beyond it (the figure, then what both years gave); counted: of what
// the old year gave since (its amount).
void carryAmounts(const CaseVouchers& v, Kind kind, qint64 bound, const QString& over, const QString& counted,
    VouchersCarry& out)
{
    const QList<Given> there = ofKind(v.there, kind), here = ofKind(v.here, kind);
    const qint64 total = paiseOf(there) + paiseOf(here);
    if (!there.isEmpty() && !here.isEmpty() && total > bound) {
        out.reasons << over.arg(rounding::formatGrouped(bound / 100.0), rounding::formatGrouped(total / 100.0))
                + QStringLiteral(" (the last year: %1; this year: %2); delete this year's voucher first (or the last "
                                 "year's, then run Change Financial Year again for the last year)")
                      .arg(namesOf(there), namesOf(here));
        return;
    }
    const QList<Given> carried = since(there, ofKind(v.before, kind));
    if (!carried.isEmpty())
        out.counted << counted.arg(rounding::formatGrouped(paiseOf(carried) / 100.0))
                + QStringLiteral(" (%1)").arg(namesOf(carried));
}

// The old year's refunds of the case's deposit.
void carryRefunds(const CaseVouchers& v, qint64 deposit, VouchersCarry& out)
{
    carryAmounts(v, Kind::DepositRefund, deposit,
        QStringLiteral("its deposit of %1 is refunded %2 over the two years"),
        QStringLiteral("its deposit refunded %1 there"), out);
}

// The old year's rebates of the case's hire charges.
void carryRebates(const CaseVouchers& v, qint64 hireCharges, VouchersCarry& out)
{
    carryAmounts(v, Kind::Rebate, hireCharges,
        QStringLiteral("its hire charges of %1 are rebated %2 over the two years"),
        QStringLiteral("its hire charges rebated %1 there"), out);
}

// The old year's charges of the case's installments: one an installment
// over both years.
void carryCharges(const CaseVouchers& v, VouchersCarry& out)
{
    const QList<Given> there = ofKind(v.there, Kind::Charge), here = ofKind(v.here, Kind::Charge);
    bool twiceCharged = false;
    for (const Given& g : there) {
        QList<Given> twice;
        for (const Given& h : here)
            if (h.installmentNo == g.installmentNo)
                twice << h;
        twiceCharged = twiceCharged || !twice.isEmpty();
        if (!twice.isEmpty())
            out.reasons << QStringLiteral("installment %1 is charged in both years (the last year: %2; this year: %3); "
                                          "delete this year's charge first (or the last year's, then run Change "
                                          "Financial Year again for the last year)")
                               .arg(g.installmentNo)
                               .arg(g.named(), namesOf(twice));
    }
    if (twiceCharged)
        return;
    for (const Given& g : since(there, ofKind(v.before, Kind::Charge)))
        out.counted << QStringLiteral("installment %1 charged there (%2)").arg(g.installmentNo).arg(g.named());
}

} // namespace

QStringList voucherReasons(const QList<acrossyears::Given>& there, const QList<acrossyears::Given>& here,
    qint64 deposit, qint64 hireCharges)
{
    CaseVouchers v;
    v.there = there;
    v.before = there;
    v.here = here;
    VouchersCarry carry;
    carryRefunds(v, deposit, carry);
    carryRebates(v, hireCharges, carry);
    carryCharges(v, carry);
    return carry.reasons;
}

void recordCaseVouchers(const QString& t, const QString& s)
{
    const QString year = acrossyears::yearOf(s);
    QList<acrossyears::RecordedCase> cases;
    const QMap<qint64, QList<Given>> given = acrossyears::givenByRunningCases(s);
    for (auto it = given.cbegin(); it != given.cend(); ++it) {
        QSqlQuery c = db::exec(s, QStringLiteral("SELECT AccountID, CaseNo FROM Voucher WHERE VoucherID = ?"), {it.key()});
        if (!c.next())
            continue;
        acrossyears::RecordedCase rc{acrossyears::keyInNextYear(t, c.value(0).toLongLong()), c.value(1).toString(),
            it.value()};
        for (Given& g : rc.given)
            g.year = year;
        cases << rc;
    }
    acrossyears::record(t, cases);
}

void carryCaseVouchers(const QString& t, const QString& s, Result& r)
{
    const bool recordedBefore = acrossyears::hasRecord(t);
    struct Taken {
        qint64 id, accountId;
        QString caseNo, party;
    };
    QList<Taken> oldCases;
    {
        QSqlQuery q = db::exec(t, QStringLiteral("SELECT VoucherID, AccountID, CaseNo, AccountName FROM Voucher "
                                                 "WHERE TransactionType = 'Old Case' ORDER BY VoucherID"));
        while (q.next())
            oldCases << Taken{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString(),
                q.value(3).toString()};
    }
    for (const Taken& o : oldCases) {
        const std::optional<qint64> taken = acrossyears::caseTakenOver(s,
            acrossyears::keyInYearBefore(t, o.accountId), o.caseNo, acrossyears::pendingOf(t, o.id));
        if (!taken)
            continue;
        CaseVouchers v;
        v.there = acrossyears::givenBy(s, *taken);
        v.before = recordedBefore ? acrossyears::recorded(t, o.accountId, o.caseNo) : v.there;
        v.here = acrossyears::givenBy(t, o.id);
        QSqlQuery f = db::exec(s, QStringLiteral("SELECT ContingencyDeposit, HireCharges FROM Voucher WHERE VoucherID = ?"),
            {*taken});
        const bool found = f.next();
        const qint64 deposit = found ? amounts::Paise(f.value(0).toDouble()) : 0;
        const qint64 hireCharges = found ? amounts::Paise(f.value(1).toDouble()) : 0;
        f.finish();
        VouchersCarry carry;
        carryRefunds(v, deposit, carry);
        carryRebates(v, hireCharges, carry);
        carryCharges(v, carry);
        const QString label = caseLabel(o.caseNo, o.party);
        if (!carry.reasons.isEmpty()) {
            const QString reason = carry.reasons.join(QStringLiteral("; "));
            r.casesToCheck << label + QStringLiteral(": ") + reason;
            // Marked apart from the installments: only the vouchers named
            // settle it, not a save of the Old Case.
            casestosettle::markVouchers(t, o.id, reason);
        } else {
            // Settled since (a voucher named deleted in either year).
            casestosettle::clearVouchers(t, o.id);
        }
        if (!carry.counted.isEmpty())
            r.caseVouchersCarried << label + QStringLiteral(": ") + carry.counted.join(QStringLiteral("; "));
    }
    recordCaseVouchers(t, s);
}

} // namespace yearchange::casecarry
