/*
 * Decides whether an Old Case of this year takes over a case still running in the year before, and
 * whether its figures agree with that year's books. yearBeforeFile finds that year's file;
 * yearBeforeCase reads the case's figures from it, and checkTakeOver compares an Old Case with it
 * and words the refusal. Both open a connection named after the thread and close it before they
 * return. The helpers that take a connection work on whichever year's file is open on it, so the
 * case or voucher key given must belong to that same file. Balances and installments are compared
 * as whole paise.
 */
#include "yearend/TakenOverCases.h"

#include "data/BalanceRule.h"
#include "data/Companies.h"
#include "data/CaseFigures.h"
#include "data/CompanyIdentity.h"
#include "data/DbModule.h"
#include "data/SchemaUpgrade.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/DateText.h"
#include "platform/MessageBox.h"
#include "platform/Rounding.h"
#include "vouchers/NumberText.h"
#include "yearend/CaseAcrossYears.h"
#include "yearend/YearChange.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>

namespace takenover {

// A year of the list ending the day before this one starts, whose next year
// (as the change finds it) is this company's folder.
std::optional<QString> yearBeforeFile()
{
    // The list of companies and this year's own file are both read below, so without either of
    // them no year before can be told.
    if (!db::isOpen(db::CompaniesDatabase) || !db::isOpen(db::CompanyDatabase))
        return std::nullopt;
    const QDate start = companies::dateFromStored(
        db::scalar(db::CompanyDatabase, QStringLiteral("SELECT StartDate FROM FinancialYear ORDER BY rowid LIMIT 1")));
    if (!start.isValid())
        return std::nullopt;
    const QString here = QFileInfo(db::filePath(db::CompanyDatabase)).absolutePath();
    const QString list = db::CompaniesDatabase;
    // A list without the identity column gets a constant in its place, which keeps the column
    // positions the same for the loop below.
    const bool identities = db::hasColumn(list, QStringLiteral("Company"), companyidentity::kColumn);
    // A year starting 01-04-2026 looks for companies whose year ends 31-03-2026. The first ten
    // characters are compared, so a time stored after the date does not matter.
    QSqlQuery q = db::exec(list,
        QStringLiteral("SELECT CompanyName, Path, %1 FROM Company WHERE substr(EndDate, 1, 10) = ? ORDER BY CompanyID")
            .arg(identities ? companyidentity::kColumn : QStringLiteral("''")),
        {companies::dateToStored(start.addDays(-1)).left(10)});
    while (q.next()) {
        // Several companies can end their year on the same day. A row counts when the year that
        // follows it, found by the same look-up the year change uses, lies in the folder of the
        // file open now.
        const std::optional<companies::CompanyRow> next
            = yearchange::nextYearCompany(q.value(2).toString(), q.value(0).toString(), start);
        if (!next || QFileInfo(next->path).absoluteFilePath() != here)
            continue;
        const QString file = QDir(q.value(1).toString()).filePath(kCompanyDbName);
        // A matching row whose file is gone does not end the search; a later row may still have
        // one.
        if (QFileInfo::exists(file))
            return file;
    }
    return std::nullopt;
}

namespace {

// The installment numbers where the two differ, ascending.
QList<int> differingNumbers(const Installments& unpaid, const Installments& pending)
{
    // Two passes are needed, since each sees the keys of one side alone; the set drops numbers
    // found twice. A missing number reads as 0. With unpaid {3: 500, 4: 500} and pending {4: 400,
    // 5: 500} the result is 3, 4, 5.
    QSet<int> numbers;
    for (auto it = unpaid.cbegin(); it != unpaid.cend(); ++it)
        if (pending.value(it.key()) != it.value())
            numbers.insert(it.key());
    for (auto it = pending.cbegin(); it != pending.cend(); ++it)
        if (unpaid.value(it.key()) != it.value())
            numbers.insert(it.key());
    QList<int> sorted(numbers.cbegin(), numbers.cend());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}
} // namespace

// Sets what each installment asks against the receipts that name both the installment and the
// case. An installment without receipts counts 0 received.
CaseSchedule scheduleOf(const QString& connection, qint64 caseId)
{
    CaseSchedule s;
    QSqlQuery i = db::exec(connection,
        QStringLiteral("SELECT i.InstallmentNo, i.InstallmentAmt, (SELECT IFNULL(paise_total(r.ReceiptAmt), 0.0) FROM Receipt r "
                       "WHERE r.InstallmentID = i.InstallmentID AND r.CaseID = i.VoucherID) "
                       "FROM Installments i WHERE i.VoucherID = ?"),
        {caseId});
    while (i.next()) {
        ++s.rows;
        const qint64 asked = amounts::Paise(i.value(1).toDouble());
        s.asked.insert(i.value(0).toInt(), asked);
        const qint64 left = asked - amounts::Paise(i.value(2).toDouble());
        // Paid and overpaid installments stay out of unpaid but remain in asked. One asking
        // 1000.00 with 400.00 received leaves 60000 paise; with 1000.00 received it has no entry
        // in unpaid.
        if (left > 0)
            s.unpaid.insert(i.value(0).toInt(), left);
    }
    return s;
}

// Tests whether pending could be what is left of a schedule: each number must exist in asked and
// ask no more than it did. With asked {1: 1000, 2: 1000}, pending {2: 600} passes, while {2: 1200}
// and {3: 500} fail. An empty pending passes.
bool couldTakeOver(const Installments& asked, const Installments& pending)
{
    for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
        const auto a = asked.constFind(it.key());
        if (a == asked.cend() || it.value() > *a)
            return false;
    }
    return true;
}

// Words each difference in rupees, in ascending order of installment; a side that lacks the
// installment shows as 0.
QStringList differences(const Installments& unpaid, const Installments& pending)
{
    QStringList out;
    for (const int k : differingNumbers(unpaid, pending))
        out << QStringLiteral("%1 (left %2, pending %3)").arg(k).arg(rounding::formatPlain(unpaid.value(k) / 100.0), rounding::formatPlain(pending.value(k) / 100.0));
    return out;
}

// Gives the hire charges, in paise, that the case's receipts still have to book: the total to book
// less the case's HP Charges vouchers. It is 0 where the case does not book them at receipt,
// whatever is left.
qint64 hireChargesLeftToBook(const QString& connection, qint64 caseId, bool* atReceipt)
{
    // A file read without signing in may lack the record of what its own
    // running cases taken over book: they are read by their balances then.
    const bool recorded = db::hasTable(connection, QStringLiteral("OldCaseHireCharges"));
    // The basis recorded for the case comes first; without a record, or without the table, it is
    // worked out from the case's entries. The table has to be tested beforehand, because SQLite
    // refuses a statement that names a missing one.
    const QString basis = db::hasTable(connection, QStringLiteral("CaseHireChargesBasis"))
        ? QStringLiteral("IFNULL((SELECT b.AtReceipt FROM CaseHireChargesBasis b WHERE b.VoucherID = v.VoucherID), ")
            + schemaupgrade::HireChargesBasisOfEntriesSql(recorded) + QStringLiteral(")")
        : schemaupgrade::HireChargesBasisOfEntriesSql(recorded);
    QSqlQuery q = db::exec(connection,
        QStringLiteral("SELECT %1, (CASE WHEN v.TransactionType = 'Old Case' THEN %2 ELSE IFNULL(v.HireCharges, 0) END) "
                       "- (SELECT IFNULL(paise_total(h.TotalAmount), 0.0) FROM Voucher h WHERE h.TransactionType = 'HP Charges' "
                       "AND h.CaseID = v.VoucherID) FROM Voucher v WHERE v.VoucherID = ? "
                       "AND v.TransactionType IN ('New Case','Old Case')")
            .arg(basis, schemaupgrade::OldCaseHireChargesToBookSql(QStringLiteral("v"), recorded)),
        {caseId});
    // No such case: atReceipt keeps the value the caller gave it.
    if (!q.next())
        return 0;
    const bool receipts = q.value(0).toString() == QLatin1String("Y");
    if (atReceipt)
        *atReceipt = receipts;
    // With 12000.00 to book and 5000.00 booked, a case on the receipt basis gives 700000. More
    // booked than there was to book gives 0, not a negative amount.
    return receipts ? std::max<qint64>(0, amounts::Paise(q.value(1).toDouble())) : 0;
}

// Keeps, for an Old Case, the hire charges its receipts have still to book. The table's own
// statement runs first, so that the insert finds the table. ToBook is held in rupees: 700000 paise
// are stored as 7000.0.
void recordHireChargesToBook(const QString& connection, qint64 oldCaseId, qint64 paise)
{
    db::exec(connection, schemaupgrade::kOldCaseHireChargesTable);
    db::exec(connection, QStringLiteral("INSERT OR REPLACE INTO OldCaseHireCharges (VoucherID, ToBook) VALUES (?, ?)"),
        {oldCaseId, paise / 100.0});
}

QString voucherName(const QString& transactionType, double vchNo, const QDate& date)
{
    return QStringLiteral("%1 No. %2 of %3").arg(transactionType, vouchers::PlainNumber(vchNo), dates::text(date));
}

QString voucherName(const QString& connection, qint64 voucherId)
{
    QSqlQuery q = db::exec(connection,
        QStringLiteral("SELECT TransactionType, VchNo, Date FROM Voucher WHERE VoucherID = ?"), {voucherId});
    // A voucher that is not found is named by its key, so a message built from the name still
    // points at something.
    if (!q.next())
        return QStringLiteral("voucher %1").arg(voucherId);
    const QDate date = QDate::fromString(q.value(2).toString().left(10), Qt::ISODate);
    return voucherName(q.value(0).toString(), q.value(1).toDouble(), date);
}

// Lists the vouchers that name an installment of the case, by receipt or by Expense Voucher. A
// voucher can have several receipt rows, hence DISTINCT. The case key is bound three times: for
// the receipts, the expenses and the installment itself.
QStringList vouchersOnInstallment(const QString& connection, qint64 caseId, int installmentNo)
{
    QStringList out;
    QSqlQuery q = db::exec(connection,
        QStringLiteral("SELECT DISTINCT x.VoucherID FROM Installments i JOIN (SELECT r.VoucherID, r.InstallmentID "
                       "FROM Receipt r WHERE r.CaseID = ? UNION ALL SELECT e.VoucherID, e.InstallmentID FROM Voucher e "
                       "WHERE e.CaseID = ? AND e.TransactionType = 'Expense Voucher') x "
                       "ON x.InstallmentID = i.InstallmentID WHERE i.VoucherID = ? AND i.InstallmentNo = ? "
                       "ORDER BY x.VoucherID"),
        {caseId, caseId, caseId, installmentNo});
    // The keys are gathered and the query finished before any name is built, because voucherName
    // runs a query of its own on the same connection.
    QList<qint64> ids;
    while (q.next())
        ids << q.value(0).toLongLong();
    q.finish();
    for (const qint64 id : ids)
        out << voucherName(connection, id);
    return out;
}

// Paid installments add 0, so this is what the hirer still owes on the schedule, in paise.
qint64 YearBeforeCase::pending() const
{
    qint64 total = 0;
    for (const Installment& i : installments)
        total += i.left;
    return total;
}

// Gives the deposit that the books on this connection hold for the case, in paise. A NULL, a
// missing case and a negative result all give 0.
qint64 depositHeld(const QString& connection, qint64 caseId)
{
    // The worked-out figure is used where both tables exist. A file lacking either is read by the
    // deposit written on the case's voucher.
    const bool basisRecorded = db::hasTable(connection, QStringLiteral("CaseHireChargesBasis"))
        && db::hasTable(connection, QStringLiteral("OldCaseHireCharges"));
    const QVariant held = db::scalar(connection,
        QStringLiteral("SELECT %1 FROM Voucher v WHERE v.VoucherID = ?")
            .arg(basisRecorded ? figures::DepositHeldSql(QStringLiteral("v")) : QStringLiteral("v.ContingencyDeposit")),
        {caseId});
    return std::max<qint64>(0, amounts::Paise(held.toDouble()));
}

namespace {

// The one running case of the party (its key there) and number in the
// year before open on the connection; 0 when there is none or more.
qint64 runningCaseOf(const QString& connection, qint64 oldKey, const QString& caseNo)
{
    QSqlQuery q = db::exec(connection,
        QStringLiteral("SELECT VoucherID FROM Voucher WHERE TransactionType IN ('New Case','Old Case') AND "
                       "AccountID = ? AND CaseNo = ? AND IFNULL(Closed, 'N') <> 'Y'"),
        {oldKey, caseNo});
    const qint64 caseId = q.next() ? q.value(0).toLongLong() : 0;
    // The second next() asks whether another row follows. Two running cases under one party and
    // number give 0, since nothing tells which of them is meant.
    return caseId != 0 && !q.next() ? caseId : 0;
}

// The party's opening balance here as the year before carries it (the
// change's record of it), not what an Old Case of the party that takes over
// nothing of that year added to it; the opening itself where the change
// recorded nothing.
qint64 openingHere(qint64 accountId)
{
    // Reads this year's file, so accountId is the party's key here, not the one in the year
    // before. The recorded opening is taken if the party has a row in CarriedOpening; a party with
    // no row in the table read gives 0.
    const QString here = db::CompanyDatabase;
    const bool recorded = db::hasTable(here, QStringLiteral("CarriedOpening"))
        && db::scalar(here, QStringLiteral("SELECT 1 FROM CarriedOpening WHERE AccountID = ?"), {accountId}).isValid();
    QSqlQuery o = db::exec(here,
        recorded ? QStringLiteral("SELECT OpBal, DC FROM CarriedOpening WHERE AccountID = ?")
                 : QStringLiteral("SELECT OpBal, DC FROM Account WHERE AccountID = ?"),
        {accountId});
    if (!o.next())
        return 0;
    return amounts::SignedPaise(o.value(0).toDouble(), o.value(1).toString());
}

// Reads one case from the year before: its terms as they stand on the voucher, then each
// installment with what is left of it, then the deposit and hire charges its books still carry.
// The terms stay in rupees, the installments are in paise.
YearBeforeCase readCase(const QString& c, qint64 caseId)
{
    YearBeforeCase y;
    y.caseId = caseId;
    QSqlQuery v = db::exec(c,
        QStringLiteral("SELECT CalculationMethod, NoOfInstallments, Disbursment, HireCharges, ContingencyDeposit, "
                       "InterestRate, IRR, ContingencyRate, AgreedValue, InstallmentFirst, InstallmentRest, "
                       "HireChargesFirst, HireChargesRest, InstallmentDueDate, ExpiryDate FROM Voucher "
                       "WHERE VoucherID = ?"),
        {caseId});
    if (v.next()) {
        y.calculationMethod = v.value(0).toString();
        // The order here is that of columns 1 to 12 of the SELECT. A column added or moved there
        // must be matched in this list, in the loop's bound and in the positions 13 and 14 of the
        // dates.
        double* numbers[] = {&y.noOfInstallments, &y.disbursment, &y.hireCharges, &y.contingencyDeposit,
            &y.interestRate, &y.irr, &y.contingencyRate, &y.agreedValue, &y.installmentFirst, &y.installmentRest,
            &y.hireChargesFirst, &y.hireChargesRest};
        for (int i = 0; i < 12; ++i)
            *numbers[i] = v.value(i + 1).toDouble();
        y.firstDueDate = QDate::fromString(v.value(13).toString().left(10), Qt::ISODate);
        y.expiryDate = QDate::fromString(v.value(14).toString().left(10), Qt::ISODate);
    }
    v.finish();
    QSqlQuery i = db::exec(c,
        QStringLiteral("SELECT i.InstallmentNo, i.InstallmentDate, IFNULL(i.InstallmentAmt, 0), "
                       "IFNULL(i.HireChargesAmt, 0), IFNULL(i.ContingencyAmt, 0), IFNULL(i.CapitalAmt, 0), "
                       "IFNULL(i.CapitalBalance, 0), (SELECT IFNULL(paise_total(r.ReceiptAmt), 0.0) FROM Receipt r "
                       "WHERE r.InstallmentID = i.InstallmentID AND r.CaseID = i.VoucherID) "
                       "FROM Installments i WHERE i.VoucherID = ? ORDER BY i.InstallmentNo"),
        {caseId});
    while (i.next()) {
        YearBeforeCase::Installment k;
        k.number = i.value(0).toInt();
        k.date = QDate::fromString(i.value(1).toString().left(10), Qt::ISODate);
        k.amount = amounts::Paise(i.value(2).toDouble());
        k.hire = amounts::Paise(i.value(3).toDouble());
        k.contingency = amounts::Paise(i.value(4).toDouble());
        k.capital = amounts::Paise(i.value(5).toDouble());
        k.capitalBalance = amounts::Paise(i.value(6).toDouble());
        // Receipts that net below zero count as nothing received, and an overpaid installment has
        // 0 left, so left stays between 0 and the amount for any amount that is not negative.
        const qint64 received = std::max<qint64>(0, amounts::Paise(i.value(7).toDouble()));
        k.left = std::max<qint64>(0, k.amount - received);
        // Nothing received: the parts are copied as stored, even where they do not add up to the
        // amount.
        if (k.left == k.amount) {
            k.hireLeft = k.hire;
            k.contingencyLeft = k.contingency;
            k.capitalLeft = k.capital;
        } else if (k.left > 0) {
            // The receipts took the hire-charge part first; what is left
            // keeps the deposit part it can, and the principal the rest.
            k.hireLeft = std::clamp<qint64>(k.hire - received, 0, k.left);
            // The upper bound cannot fall below 0, as hireLeft is at most left. Take 1000 with 300
            // hire, 100 deposit and 600 principal: after 200 received, 100, 100 and 600 are left;
            // after 350, 0, 100 and 550; after 950, 0, 50 and 0.
            k.contingencyLeft = std::clamp<qint64>(k.contingency, 0, k.left - k.hireLeft);
            k.capitalLeft = k.left - k.hireLeft - k.contingencyLeft;
        }
        y.installments << k;
    }
    i.finish();
    y.depositHeld = depositHeld(c, caseId);
    // Also sets atReceipt, which tells whether the case's receipts book its hire charges.
    y.hireChargesToBook = hireChargesLeftToBook(c, caseId, &y.atReceipt);
    return y;
}

} // namespace

// Gives the figures of the party's running case of that number in the year before. Nothing comes
// back when there is no such year, the number is blank, or no single running case matches. A file
// that cannot be read throws, so the caller has to be ready for that.
std::optional<YearBeforeCase> yearBeforeCase(qint64 accountId, const QString& caseNo)
{
    const std::optional<QString> file = yearBeforeFile();
    if (!file || caseNo.trimmed().isEmpty())
        return std::nullopt;
    // The key is translated from this year's file; the case is then looked up under the key the
    // party has in the other file.
    const qint64 oldKey = acrossyears::keyInYearBefore(db::CompanyDatabase, accountId);
    const QString c = QStringLiteral("YearBeforeCase_%1").arg(quintptr(QThread::currentThreadId()));
    std::optional<YearBeforeCase> out;
    try {
        db::open(c, *file);
        if (const qint64 caseId = runningCaseOf(c, oldKey, caseNo)) {
            out = readCase(c, caseId);
            // The opening comes from this year's file, not from the connection opened above.
            out->opening = openingHere(accountId);
        }
    } catch (...) {
        // The connection is closed before the exception goes on, so a later call on this thread
        // can open the same name again.
        db::close(c);
        throw;
    }
    db::close(c);
    return out;
}

// No result means that the Old Case is not a take-over. A result without a refusal means that it
// is one and its figures agree; otherwise refusal says what to do first. The checks run in a fixed
// order and the first that fails decides: that year unchanged since the carry, then installments,
// deposit, and last the balance and difference.
std::optional<TakeOver> checkTakeOver(const OldCaseFigures& f)
{
    const std::optional<QString> file = yearBeforeFile();
    if (!file)
        return std::nullopt;
    const QString here = db::CompanyDatabase;
    // The start date is used for the messages, which name the year to run Change Financial Year
    // for.
    const QDate start = companies::dateFromStored(
        db::scalar(here, QStringLiteral("SELECT StartDate FROM FinancialYear ORDER BY rowid LIMIT 1")));
    // The party's key in the year before: its own, unless this year carried
    // it under another.
    const qint64 oldKey = acrossyears::keyInYearBefore(here, f.accountId);
    const QString c = QStringLiteral("YearBeforeTakeOver_%1").arg(quintptr(QThread::currentThreadId()));
    std::optional<TakeOver> out;
    try {
        db::open(c, *file);
        QSqlQuery q = db::exec(c,
            QStringLiteral("SELECT VoucherID FROM Voucher WHERE TransactionType IN ('New Case','Old Case') AND "
                           "AccountID = ? AND CaseNo = ? AND IFNULL(Closed, 'N') <> 'Y'"),
            {oldKey, f.caseNo});
        const qint64 caseId = q.next() ? q.value(0).toLongLong() : 0;
        // With two running cases under the number, caseId is set but alone is false: both branches
        // below are passed over and the result stays empty.
        const bool alone = caseId != 0 && !q.next();
        q.finish();
        const CaseSchedule s = alone ? scheduleOf(c, caseId) : CaseSchedule{};
        // Closed cases are looked at when no running one has the number, so a running case takes
        // precedence over a closed one of the same number.
        const std::optional<qint64> closed = caseId == 0 ? acrossyears::closedCaseTakenOver(c, oldKey, f.caseNo, f.pending) : std::nullopt;
        if (closed) {
            // Closed there: the hirer owes nothing more of it.
            TakeOver t;
            t.caseId = *closed;
            // The closing voucher may not be found; the sentence then leaves it out. The advice
            // differs too: an Old Case already saved has to be deleted, while a new one need just
            // not be saved.
            const std::optional<qint64> closing = acrossyears::closingOf(c, *closed);
            t.refusal = QStringLiteral("Case No. %1 of this party was closed in the year before%2; nothing of it is "
                                       "left to take over here.\r%3")
                            .arg(f.caseNo,
                                closing ? QStringLiteral(" by ") + voucherName(c, *closing)
                                                  : QString(),
                                (f.oldCaseId != 0 ? QStringLiteral("Delete this Old Case (its vouchers here first), or "
                                                                   "delete that closing there and run Change Financial "
                                                                   "Year again for that year (From %1).")
                                                  : QStringLiteral("Save no Old Case of it here, or delete that closing "
                                                                   "there and run Change Financial Year again for "
                                                                   "that year (From %1) first."))
                                    .arg(dates::text(start)));
            out = t;
        } else if (alone) {
            // Under the party and number of that year's running case it is
            // that case's take-over, whatever installments it asks: as a
            // case of its own it would add its balance to the party's
            // opening, which that year carries with the case already.
            TakeOver t;
            t.caseId = caseId;
            // Set ahead of the checks because the deposit check depends on both values, and
            // because the caller gets them with an accepted take-over.
            t.hireChargesToBook = hireChargesLeftToBook(c, caseId, &t.atReceipt);
            const QString from = dates::text(start);

            // The year before in step with what this year was carried with:
            // the party's closing balance, and what the case had received.
            // The party's balance there, by the balance rule the change carried it with.
            qint64 closing = 0;
            {
                // The party's key is added last to the bound values, as its placeholder stands
                // after those of the balance columns.
                QSqlQuery a = db::exec(c,
                    QStringLiteral("SELECT ") + figures::balanceColumns(figures::Range::All)
                        + QStringLiteral(" FROM Account a WHERE a.AccountID = ?"),
                    figures::balanceValues(figures::Range::All, {}) << QVariant(oldKey));
                if (a.next()) {
                    try {
                        closing = amounts::Paise(
                            figures::balanceRule(a.value(0), a.value(1), a.value(2), a.value(3)).value());
                    } catch (const std::exception&) {
                        closing = 0; // a balance without a value: none carried
                    }
                }
            }
            // Collects the signs that the year before has changed since it was carried. This comes
            // ahead of the figures of the Old Case, because matching them to books that have moved
            // on would not fit this year's opening.
            QStringList since;
            if (db::hasTable(here, QStringLiteral("CarriedOpening"))) {
                QSqlQuery o = db::exec(here, QStringLiteral("SELECT OpBal, DC FROM CarriedOpening WHERE AccountID = ?"),
                    {f.accountId});
                if (o.next()) {
                    // A credit is negative: 2500.00 with C gives -250000. A party without a row in
                    // CarriedOpening is not compared.
                    const qint64 carried = amounts::Paise(o.value(0).toDouble())
                        * (o.value(1).toString() == QLatin1String("C") ? -1 : 1);
                    if (carried != closing)
                        since << QStringLiteral("it closes the party at %1, this year was carried with %2")
                                     .arg(rounding::formatBalance(closing / 100.0),
                                         rounding::formatBalance(carried / 100.0));
                }
            }
            // Looked at when the balances agree, for they can agree while receipts have moved
            // between installments. The keys differ between the two records: CarriedCaseReceipts
            // is read by the party's key in the year before, CarriedOpening by its key here.
            if (since.isEmpty() && db::hasTable(here, QStringLiteral("CarriedCaseReceipts"))) {
                QStringList moved;
                for (auto it = s.asked.cbegin(); it != s.asked.cend(); ++it) {
                    // What was received is worked back from what is unpaid, so an overpaid
                    // installment shows no more than it asks. The recorded amount is capped the
                    // same way below: asked 1000, received and recorded 1200, both sides give
                    // 1000. A missing record counts as 0.
                    const qint64 received = it.value() - s.unpaid.value(it.key(), 0);
                    const qint64 recorded = amounts::Paise(db::scalar(here,
                        QStringLiteral("SELECT Received FROM CarriedCaseReceipts WHERE AccountID = ? AND CaseNo = ? "
                                       "AND InstallmentNo = ?"),
                        {oldKey, f.caseNo, it.key()})
                                                               .toDouble());
                    if (std::max<qint64>(0, received) != std::max<qint64>(0, std::min(recorded, it.value())))
                        moved << QString::number(it.key());
                }
                if (!moved.isEmpty())
                    since << QStringLiteral("its receipts of installments %1 are not those this year was carried with")
                                 .arg(moved.join(QStringLiteral(", ")));
            }
            if (!since.isEmpty()) {
                // A balance ("... Dr.") already ends the sentence.
                QString listed = since.join(QStringLiteral("; "));
                if (!listed.endsWith(QLatin1Char('.')))
                    listed += QLatin1Char('.');
                t.refusal = QStringLiteral("Case No. %1 of this party is running in the year before, which has "
                                           "entries since its balances were carried into this year: %2\r"
                                           "Run Change Financial Year again for that year (From %3) first, then save "
                                           "this Old Case.")
                                .arg(f.caseNo, listed, from);
                out = t;
            } else if (s.unpaid != f.pending) {
                QStringList lines, untick, bring;
                // An installment missing here, or asking another amount than
                // that year leaves of it: Calculate fills the installments
                // as that year leaves them (nothing of that year waits to be
                // carried: that is refused above).
                bool calculate = false;
                // With unpaid {5: 600} and pending {4: 1000, 5: 1000}, installment 4 is listed as
                // paid and is to be unticked; 5 is listed with 600 and calls for Calculate.
                for (const int k : differingNumbers(s.unpaid, f.pending)) {
                    lines << QStringLiteral("%1: %2").arg(k).arg(s.unpaid.contains(k)
                            ? rounding::formatGrouped(s.unpaid.value(k) / 100.0)
                            : QStringLiteral("paid"));
                    // The numbers come in ascending order, so this keeps the lowest one that
                    // differs; 0 means none set yet.
                    if (t.installment == 0)
                        t.installment = k;
                    if (!s.unpaid.contains(k)) {
                        // Paid there: left out here, once nothing of this year names it.
                        const QStringList named = f.oldCaseId == 0 ? QStringList()
                                                                   : vouchersOnInstallment(here, f.oldCaseId, k);
                        if (named.isEmpty())
                            untick << QString::number(k);
                        else
                            bring << QStringLiteral("Installment %1 was paid in that year and has %2 in this year: "
                                                    "delete it here first (or that year's receipt of it, then run "
                                                    "Change Financial Year again for that year, From %3), then "
                                                    "untick it.")
                                         .arg(k).arg(named.join(QStringLiteral(", ")), from);
                    } else {
                        calculate = true;
                    }
                }
                // The steps follow the order they must be done in: vouchers that hold a paid
                // installment go first, then it can be unticked, then Calculate fills in the rest.
                QStringList steps = bring;
                if (!untick.isEmpty())
                    steps << QStringLiteral("Untick installment%1 %2.")
                                 .arg(untick.size() > 1 ? QStringLiteral("s") : QString(),
                                     untick.join(QStringLiteral(", ")));
                if (calculate)
                    steps << QStringLiteral("Press Calculate, which fills the installments as that year leaves them.");
                t.refusal = QStringLiteral("Case No. %1 of this party is running in the year before; taken over here, "
                                           "its installments must be what that year leaves unpaid (installment: "
                                           "left there): %2\r%3")
                                .arg(f.caseNo, lines.join(QStringLiteral(", ")), steps.join(QStringLiteral("\r")));
                t.box = RefusedBox::Installments;
                out = t;
            } else if (const qint64 there = depositHeld(c, caseId);
                       (t.atReceipt && t.hireChargesToBook > 0 ? 0 : f.deposit) != there) {
                // The deposit it holds is what that year's books hold for the
                // case: none where its receipts book its hire charges; where
                // it has none of them left to book, the deposit it records
                // (a deposit those books never collected is not held here
                // either).
                t.refusal = QStringLiteral("Case No. %1 of this party is running in the year before, whose books "
                                           "hold %2 of its contingency deposit.\r"
                                           "Enter %2 as the Contingency Deposit (Calculate fills it from that year).")
                                .arg(f.caseNo, rounding::formatGrouped(there / 100.0));
                // Where receipts book the hire charges and some are left to book, 0 is compared in
                // place of the entered deposit, so that check passes when the books hold nothing.
                // In other cases the entered deposit must equal what the books hold, to the paisa.
                t.box = RefusedBox::Deposit;
                out = t;
            } else {
                // Its balance is the party's opening balance as this year
                // carries it; what that holds beyond the installments is its
                // difference.
                // What the year before carries, not what another Old Case of
                // the party added to it here.
                const qint64 opening = openingHere(f.accountId);
                qint64 pending = 0;
                for (const qint64 p : f.pending)
                    pending += p;
                // An opening of 12000.00 Dr. with 11500.00 of installments pending leaves a
                // difference of 500.00. It turns negative when the installments come to more than
                // the opening.
                const qint64 difference = opening - pending;
                if (f.actual != opening || f.difference != difference) {
                    t.refusal = QStringLiteral("Case No. %1 of this party is running in the year before, which "
                                               "closes the party at %2, this year's opening balance of the party.\r"
                                               "Enter %2 as the Actual Balance and %3 as the Case Difference "
                                               "(its installments still to be paid: %4; its receipts book %5 of "
                                               "hire charges that year left unbooked).")
                                    .arg(f.caseNo, rounding::formatBalance(opening / 100.0),
                                        rounding::formatBalance(difference / 100.0),
                                        rounding::formatBalance(pending / 100.0),
                                        rounding::formatGrouped(t.hireChargesToBook / 100.0));
                    // When both figures are wrong the Actual Balance is pointed at first, though
                    // the message gives both.
                    t.box = f.actual != opening ? RefusedBox::ActualBalance : RefusedBox::Difference;
                }
                // Reached without a refusal as well: the accepted take-over, which hands the
                // caller the case's key, its basis and the hire charges left to book.
                out = t;
            }
        }
    } catch (const std::exception& e) {
        // That year is listed but cannot be read now (damaged, or held past
        // the wait by a long write): whether this is a take-over cannot be
        // told, so nothing is saved as if it were none.
        TakeOver t;
        // No case key is set here, since none can be relied on; the refusal alone stops the save.
        t.refusal = QStringLiteral("The year this company was carried from cannot be read (%1): %2\r"
                                   "Save this Old Case again once that year's file can be read.")
                        .arg(QDir::toNativeSeparators(*file), msg::errorDescription(e));
        out = t;
    }
    // Reached after success and after a caught failure. The queries belong to the try block and
    // are gone by now, as Qt wants before a connection is removed.
    db::close(c);
    return out;
}

} // namespace takenover
