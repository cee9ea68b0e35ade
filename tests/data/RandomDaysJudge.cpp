// The judge of the random clerk days: after every step the books audit, and
// the books of the year the walk is in against what the model says they
// should hold, each figure summed here in whole paise from the rows.

#include "data/RandomDays.h"

#include "cases/CaseFixtures.h"
#include "data/Balances.h"
#include "data/BooksAudit.h"
#include "vouchers/VoucherNumbering.h"

#include <QElapsedTimer>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>

namespace randomdays {

namespace {

qint64 scalarPaise(const QString& sql, const QVariantList& values = {})
{
    return paiseOf(db::scalar(db::CompanyDatabase, sql, values).toDouble());
}

void fault(const QString& what)
{
    RC_FAIL(what.toStdString());
}

// The first year's cases whose Old Case the change listed for the clerk in
// the next year (an installment received in both years, as when the clerk
// keyed one case in each year under the same party and number): the books
// say so, and rule 7 with them, until the clerk settles it.
QSet<qint64> casesListedForTheClerk(const Days& sut)
{
    QSet<qint64> listed;
    QList<std::pair<qint64, QString>> marked;
    {
        const SideBooks next(sut, 1);
        if (db::hasTable(next.connection, QStringLiteral("CasesToSettle"))) {
            // Only an Old Case the next year did receive or charge on: one
            // listed for any other reason is a fault of the change.
            QSqlQuery q = db::exec(next.connection,
                QStringLiteral("SELECT v.AccountID, v.CaseNo FROM CasesToSettle s "
                               "JOIN Voucher v ON v.VoucherID = s.VoucherID WHERE EXISTS "
                               "(SELECT 1 FROM Voucher c WHERE c.CaseID = s.VoucherID)"));
            while (q.next())
                marked.append({q.value(0).toLongLong(), q.value(1).toString()});
        }
    }
    if (marked.isEmpty())
        return listed;
    const SideBooks first(sut, 0);
    for (const auto& [party, caseNo] : marked) {
        QSqlQuery q = db::exec(first.connection,
            QStringLiteral("SELECT VoucherID FROM Voucher WHERE TransactionType IN ('New Case','Old Case') AND "
                           "AccountID = ? AND CaseNo = ?"),
            {party, caseNo});
        while (q.next())
            listed.insert(q.value(0).toLongLong());
    }
    return listed;
}

// The books audit, and rule 7 over the next year where there is one.
void audit(Days& sut)
{
    QElapsedTimer auditClock;
    auditClock.start();
    booksaudit::Report report = testing::auditCompanyFolder(sut.folder());
    // In the next year, the first year's books and its carried balances too.
    if (sut.inNextYear())
        report.breaches += testing::auditCompanyFolder(sut.company->folder()).breaches;
    if (!sut.nextYear.isEmpty() && !sut.inNextYear()) {
        const qint64 changes = db::scalar(db::CompanyDatabase, QStringLiteral("SELECT total_changes()")).toLongLong();
        sut.carriedBehind = sut.carriedBehind || changes != sut.changesSeen || sut.carry.behind;
        sut.changesSeen = changes;
    }
    const auto ruleSeven = [](const booksaudit::Breach& b) { return booksaudit::ruleNumber(b.rule) == 7; };
    if (sut.carriedBehind)
        report.breaches.removeIf(ruleSeven);
    if (std::any_of(report.breaches.cbegin(), report.breaches.cend(), ruleSeven)) {
        const QSet<qint64> listed = casesListedForTheClerk(sut);
        report.breaches.removeIf([&](const booksaudit::Breach& b) { return ruleSeven(b) && listed.contains(b.caseId); });
        // The audit that ends the test finds them as well.
        for (const qint64 caseId : listed)
            if (!std::exchange(sut.listedWaived[caseId], true))
                testing::breaksOnPurpose(*sut.company,
                    {testing::caseRow(booksaudit::Rule::TakenOverInstallments, caseId),
                        testing::caseRow(booksaudit::Rule::TakenOverHireCharges, caseId)},
                    QStringLiteral("the year change listed its Old Case for the clerk"));
    }
    tally().auditMs += auditClock.elapsed();
    if (!report.sound())
        RC_FAIL("the books audit: " + report.text().toStdString());
}

// Each followed account holds its opening balance and its lines, summed
// here; the lines of every account add up to the balance the ledger shows,
// and the debits to the credits.
void judgeAccounts(const ModelYear& m)
{
    QMap<qint64, qint64> books;
    qint64 debits = 0, credits = 0;
    QMap<qint64, qint64> sums;
    {
        QSqlQuery q = db::exec(db::CompanyDatabase, QStringLiteral("SELECT AccountID, DC, Amount FROM Tran"));
        while (q.next()) {
            const qint64 a = paiseOf(q.value(2).toDouble());
            if (q.value(1).toString() == QLatin1String("D"))
                debits += a, sums[q.value(0).toLongLong()] += a;
            else
                credits += a, sums[q.value(0).toLongLong()] -= a;
        }
    }
    if (debits != credits)
        fault(QStringLiteral("the lines' debits %1 and credits %2 differ").arg(text(debits), text(credits)));
    const auto opening = [](qint64 account) {
        QSqlQuery q = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT IFNULL(OpBal, 0), DC FROM Account WHERE AccountID = ?"), {account});
        if (!q.next())
            return qint64(0);
        return (q.value(1).toString() == QLatin1String("C") ? -1 : 1) * paiseOf(q.value(0).toDouble());
    };
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        const qint64 expected = it.value() + opening(it.key());
        const qint64 balance = paiseOf(GetAccountBalance(it.key()).value());
        if (balance != expected)
            fault(QStringLiteral("account %1: ledger balance %2, its lines %3")
                      .arg(it.key())
                      .arg(text(balance), text(expected)));
    }
    const QMap<qint64, qint64> model = m.balances();
    for (qint64 a : followedAccounts()) {
        const qint64 held = opening(a) + sums.value(a);
        if (held != model.value(a))
            fault(QStringLiteral("%1 holds %2 in the books (opening %3), the model says %4 (opening %5)")
                      .arg(followedName(a), text(held), text(opening(a)), text(model.value(a)),
                          text(m.opening.value(a))));
    }
}

// Each case: its installments as the model has them, what each received,
// its refunds, rebates and hire charges booked, closed or running.
void judgeCases(const ModelYear& m)
{
    for (const ModelCase& c : m.cases) {
        QMap<int, std::pair<qint64, qint64>> stored; // number -> asked, received
        QMap<int, qint64> keys;
        QSqlQuery q = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT InstallmentID, InstallmentNo, IFNULL(InstallmentAmt, 0), IFNULL(ON1, 0) "
                           "FROM Installments WHERE VoucherID = ?"),
            {c.id});
        while (q.next()) {
            const int no = int(q.value(1).toDouble());
            stored.insert(no, {paiseOf(q.value(2).toDouble()), paiseOf(q.value(3).toDouble())});
            keys.insert(no, q.value(0).toLongLong());
        }
        q = QSqlQuery();
        QMap<int, std::pair<qint64, qint64>> model;
        for (const ModelInstallment& i : c.installments) {
            model.insert(i.no, {i.amount, m.paid(i.id)});
            if (keys.value(i.no) != i.id)
                fault(QStringLiteral("case %1 installment %2: stored under key %3, the model's %4")
                          .arg(c.caseNo)
                          .arg(i.no)
                          .arg(keys.value(i.no))
                          .arg(i.id));
        }
        if (stored != model) {
            QStringList lines;
            for (auto it = stored.cbegin(); it != stored.cend(); ++it)
                lines << QStringLiteral("%1: asks %2 received %3").arg(it.key()).arg(text(it->first), text(it->second));
            QStringList said;
            for (auto it = model.cbegin(); it != model.cend(); ++it)
                said << QStringLiteral("%1: asks %2 received %3").arg(it.key()).arg(text(it->first), text(it->second));
            fault(QStringLiteral("case %1 installments in the books [%2], the model [%3]")
                      .arg(c.caseNo, lines.join(QStringLiteral("; ")), said.join(QStringLiteral("; "))));
        }
        // What its vouchers debited to the deposit and the rebate accounts.
        const auto given = [&c](qint64 account) {
            return scalarPaise(
                QStringLiteral("SELECT TOTAL(CASE t.DC WHEN 'D' THEN t.Amount ELSE -t.Amount END) FROM Tran t "
                               "JOIN Voucher v ON v.VoucherID = t.VoucherID WHERE v.CaseID = ? AND "
                               "v.TransactionType IN ('Refund', 'Close Case') AND t.AccountID = ?"),
                {c.id, account});
        };
        const qint64 refunded = given(kDepositAccount), rebated = given(kRebateAccount);
        if (refunded != m.refunded(c.id) || rebated != m.rebated(c.id))
            fault(QStringLiteral("case %1: refunded %2 rebated %3, the model %4 and %5")
                      .arg(c.caseNo, text(refunded), text(rebated), text(m.refunded(c.id)), text(m.rebated(c.id))));
        const bool closed = db::scalar(db::CompanyDatabase,
            QStringLiteral("SELECT count(*) FROM Voucher WHERE TransactionType = 'Close Case' AND CaseID = ?"),
            {c.id}).toInt() > 0;
        if (closed != c.closed)
            fault(QStringLiteral("case %1: closed %2, the model %3").arg(c.caseNo).arg(closed).arg(c.closed));
        const qint64 booked = scalarPaise(
            QStringLiteral("SELECT TOTAL(CASE t.DC WHEN 'C' THEN t.Amount ELSE -t.Amount END) FROM Tran t "
                           "JOIN Voucher h ON h.VoucherID = t.VoucherID WHERE h.CaseID = ? "
                           "AND h.TransactionType = 'HP Charges' AND t.AccountID = ?"),
            {c.id, kHireIncome});
        if (booked != m.hireBooked(c))
            fault(QStringLiteral("case %1: hire charges booked by its receipts %2, the model %3 (of %4 to book)")
                      .arg(c.caseNo, text(booked), text(m.hireBooked(c)), text(c.toBook)));
    }
}

// Every voucher the walk wrote is in the books under its type and date, and
// numbered vouchers carry the number their series gives them; the books
// hold no voucher the walk did not write. Under "Automatic" the next number
// proposed follows the largest.
void judgeVouchers(const ModelYear& m)
{
    QSet<qint64> seen;
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT VoucherID, TransactionType, VchNo, substr(Date, 1, 10) FROM Voucher "
                       "WHERE TransactionType NOT IN ('Old Case', 'HP Charges')"));
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        const QString type = q.value(1).toString();
        if (!m.vouchers.contains(id)) {
            if (type == QLatin1String("New Case") && m.caseOf(id))
                continue;
            fault(QStringLiteral("a %1 (key %2) is in the books, the walk wrote none").arg(type).arg(id));
        }
        seen.insert(id);
        const ModelVoucher& v = m.vouchers.value(id);
        const QDate date = QDate::fromString(q.value(3).toString(), Qt::ISODate);
        if (v.type != type || v.date != date)
            fault(QStringLiteral("voucher %1 is a %2 of %3 in the books, the model's a %4 of %5")
                      .arg(id)
                      .arg(type, date.toString(Qt::ISODate), v.type, v.date.toString(Qt::ISODate)));
        if (v.numbered && qint64(q.value(2).toDouble()) != v.number)
            fault(QStringLiteral("%1 %2 of %3 carries number %4, its series gives %5")
                      .arg(type)
                      .arg(id)
                      .arg(date.toString(Qt::ISODate))
                      .arg(qint64(q.value(2).toDouble()))
                      .arg(v.number));
    }
    q = QSqlQuery();
    for (auto it = m.vouchers.cbegin(); it != m.vouchers.cend(); ++it)
        if (!seen.contains(it.key()))
            fault(QStringLiteral("%1 %2 is gone from the books").arg(it.value().type).arg(it.key()));
    QSet<QString> types;
    for (const ModelVoucher& v : m.vouchers)
        if (v.numbered)
            types.insert(v.type);
    for (const QString& type : types) {
        const QString column = numberingColumnOf(type);
        if (column.isEmpty() || m.schemes.value(column) != numbering::kAutomatic)
            continue;
        const qint64 largest = m.largestNumber(type);
        // A full series is refused at the proposal (the number box says so).
        if (largest >= numbering::kLargestNumber)
            continue;
        const auto proposed = numbering::ProposeNumber(column, type, kYearStart, false);
        // Stand-alone expense vouchers count their own series, past the
        // numbers the grid's charges carry (which are receipt numbers): the
        // proposal is only never a number one of them carries already.
        if (type == QLatin1String("Expense Voucher")) {
            const bool carried = proposed
                && std::any_of(m.vouchers.cbegin(), m.vouchers.cend(), [&](const ModelVoucher& v) {
                       return v.numbered && v.type == type && v.number == *proposed;
                   });
            if (!proposed || carried)
                fault(QStringLiteral("%1: proposed %2, a number carried already").arg(type).arg(proposed.value_or(-1)));
            continue;
        }
        if (!proposed || *proposed != std::max<qint64>(largest, 0) + 1)
            fault(QStringLiteral("%1: proposed %2 after %3").arg(type).arg(proposed.value_or(-1)).arg(largest));
    }
}

// Each case taken over in the next year, while the first year is in step
// with what was carried and the change has not listed it for the clerk:
// it asks what the first year leaves unpaid, books what that year left
// unbooked of the hire charges, and both years together give back no more
// of the deposit than the books hold, rebate no more than the hire charges
// and charge no installment twice.
void judgeTakeOvers(const Days& sut)
{
    if (sut.nextYear.isEmpty() || sut.carry.behind)
        return;
    const ModelYear& first = sut.years[0];
    const ModelYear& next = sut.years[1];
    for (const ModelCase& t : next.cases) {
        if (t.kind != CaseKind::TakenOver || t.listed)
            continue;
        const ModelCase* l = first.caseOf(t.firstYearId);
        RC_ASSERT(l != nullptr);
        const TakeOverFigures f = takeOverFigures(first, *l);
        QMap<int, qint64> asked;
        for (const ModelInstallment& i : t.installments)
            asked.insert(i.no, i.amount);
        if (asked != f.unpaid) {
            QStringList a, u;
            for (auto it = asked.cbegin(); it != asked.cend(); ++it)
                a << QStringLiteral("%1: %2").arg(it.key()).arg(text(it.value()));
            for (auto it = f.unpaid.cbegin(); it != f.unpaid.cend(); ++it)
                u << QStringLiteral("%1: %2").arg(it.key()).arg(text(it.value()));
            fault(QStringLiteral("Old Case %1 asks [%2], the year before leaves unpaid [%3]")
                      .arg(t.caseNo, a.join(QStringLiteral(", ")), u.join(QStringLiteral(", "))));
        }
        if (t.atReceipt != l->atReceipt || t.toBook != f.toBook)
            fault(QStringLiteral("Old Case %1 books %2 of hire charges at its receipts, the year before left %3 unbooked")
                      .arg(t.caseNo, text(t.atReceipt ? t.toBook : 0), text(f.toBook)));
        const qint64 refunded = first.refunded(l->id) + next.refunded(t.id);
        if (refunded > l->depositHeld)
            fault(QStringLiteral("case %1: %2 of its deposit refunded over both years, the books held %3")
                      .arg(t.caseNo, text(refunded), text(l->depositHeld)));
        const qint64 rebated = first.rebated(l->id) + next.rebated(t.id);
        if (rebated > l->hire)
            fault(QStringLiteral("case %1: %2 rebated over both years on hire charges of %3")
                      .arg(t.caseNo, text(rebated), text(l->hire)));
        for (const ModelInstallment& i : l->installments)
            if (first.charged(l->id, i.no) && next.charged(t.id, i.no))
                fault(QStringLiteral("case %1: installment %2 charged in both years").arg(t.caseNo).arg(i.no));
        if (l->atReceipt && next.outstanding(t) == 0 && !t.installments.isEmpty()
            && first.hireBooked(*l) + next.hireBooked(t) != l->toBook)
            fault(QStringLiteral("case %1 paid off: %2 of hire charges booked over both years, its plan's %3")
                      .arg(t.caseNo, text(first.hireBooked(*l) + next.hireBooked(t)), text(l->toBook)));
    }
}

} // namespace

void judge(Days& sut)
{
    ++tally().steps;
    audit(sut);
    const ModelYear& m = sut.model();
    judgeAccounts(m);
    judgeCases(m);
    judgeVouchers(m);
    judgeTakeOvers(sut);
}

} // namespace randomdays
