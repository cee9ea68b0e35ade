// The books audit: installments and receipts, cases, their side rows and
// the vouchers that name a case.

#include "data/BooksAuditInternal.h"
#include "data/CaseFigures.h"

namespace booksaudit::detail {

namespace {

// A stored date as the day it names.
QByteArrayView dayOf(const QByteArray& date)
{
    return QByteArrayView(date).first(std::min<qsizetype>(date.size(), 10));
}

} // namespace

void Auditor::installments()
{
    receiptRows();
    readInstallments(nullptr);
    installmentRules();
}

void Auditor::receiptRows()
{
    // What the receipt rows take of each installment, read first (they are
    // few beside the installments, which are then checked as they come).
    std::vector<ReceiptRow>& rows = m_receiptRows;
    // What each voucher's Receipt rows take, by the voucher's place.
    std::vector<qint64>& receiptRows = m_receiptRowsTaken;
    receiptRows.assign(size_t(m_vouchers.size()), 0);
    QHash<qint64, qint64> hireTakenOf;
    db::visitRows(c,
        QStringLiteral("VoucherID, CaseID, InstallmentID, ReceiptAmt, ON2, InstallmentAmt, BalanceAmt, AccountID, "
                       "AccountName, InstallmentNo, InstallmentDate"),
        QStringLiteral("Receipt"), [&](const Column* col) {
            const qint64 vid = idOf(col[0]);
            const qint64 caseId = idOf(col[1]);
            const qint64 iid = idOf(col[2]);
            const qint64 taken = paiseOf(col[3]);
            static const char* const names[] = {"ReceiptAmt", "ON2", "InstallmentAmt", "BalanceAmt"};
            for (int k = 3; k < 7; ++k)
                if (!wholePaise(col[k]))
                    add(Rule::WholePaise, QStringLiteral("receipt %1 row of installment %2: %3 %4").arg(vid).arg(iid)
                            .arg(QLatin1String(names[k - 3])).arg(numberOf(col[k]), 0, 'g', 17), vid, caseId, iid);
            const qsizetype place = m_vouchers.indexOf(vid);
            const Voucher* v = place < 0 ? nullptr : &m_vouchers.at(place);
            if (!v || v->kind != Kind::InstallmentReceipt)
                add(Rule::ReceiptRows, QStringLiteral("a receipt row of installment %1 names voucher %2, which is not "
                                                      "an installment receipt").arg(iid).arg(vid), vid, caseId, iid);
            else if (v->caseId != caseId)
                add(Rule::ReceiptRows, QStringLiteral("receipt %1 credits case %2 but its row of installment %3 "
                                                      "names case %4").arg(vid).arg(v->caseId).arg(iid).arg(caseId),
                    vid, caseId, iid);
            hireTakenOf[iid] += paiseOf(col[4]);
            auto& ofVoucher = m_receiptRowsOf[vid];
            ofVoucher.first += taken;
            ofVoucher.second += paiseOf(col[4]);
            const bool dated = col[10].stored == Stored::Text && !col[10].text.isEmpty();
            rows.push_back({vid, caseId, iid, idOf(col[7]), std::llround(numberOf(col[9]) * 100),
                col[9].stored != Stored::Null, dated ? dateIndex(col[10].text) : -1, paiseOf(col[5]), taken,
                paiseOf(col[6])});
            if (idOf(col[7]) > 0)
                namedAccount("receipt", vid, idOf(col[7]), col[8], vid);
            if (v)
                receiptRows[size_t(place)] += taken;
        });

    // The installments the receipts and the expense vouchers name, in the
    // order of their keys (the order the installments are read in), each
    // with what the receipts took of it and its own figures once read.
    std::vector<Named>& named = m_named;
    named.reserve(rows.size() + m_parties.size());
    for (const ReceiptRow& row : rows) {
        Named& n = named.emplace_back();
        n.id = row.installment;
        n.taken = row.taken;
    }
    for (const PartyOfCase& p : m_parties)
        if (p.kind == Kind::ExpenseVoucher)
            named.emplace_back().id = p.installment;
    std::sort(named.begin(), named.end(), [](const Named& a, const Named& b) { return a.id < b.id; });
    {
        size_t out = 0;
        for (size_t k = 0; k < named.size(); ++k) {
            if (out > 0 && named[out - 1].id == named[k].id) {
                named[out - 1].taken += named[k].taken;
                continue;
            }
            named[out++] = named[k];
        }
        named.resize(out);
        for (Named& n : named)
            n.hireTaken = hireTakenOf.value(n.id);
    }
}

Auditor::Named* Auditor::namedOf(qint64 id)
{
    const auto it = std::lower_bound(m_named.begin(), m_named.end(), id, [](const Named& n, qint64 v) { return n.id < v; });
    return it != m_named.end() && it->id == id ? &*it : nullptr;
}

// The installments of the range (none: every one), checked as they come. A
// range may be read beside others: it adds to the cases whose installments
// lie on both sides of its bounds atomically, and fills only the named
// installments inside it.
void Auditor::readInstallments(const KeyRange* range)
{
    std::vector<Named>& named = m_named;
    {
        // A case's installments lie together.
        qint64 lastCase = -1;
        Case* k = nullptr;
        // The next named installment, the keys rising.
        size_t next = range ? size_t(std::lower_bound(named.begin(), named.end(), range->first,
                                  [](const Named& n, qint64 v) { return n.id < v; }) - named.begin())
                            : 0;
        const QString from =
            range ? QStringLiteral("Installments WHERE InstallmentID BETWEEN ? AND ?") : QStringLiteral("Installments");
        const QVariantList values = range ? QVariantList{range->first, range->last} : QVariantList{};
        db::visitRows(c,
            QStringLiteral("InstallmentID, VoucherID, InstallmentAmt, HireChargesAmt, ON1, ON2, ON3, ContingencyAmt, "
                           "CapitalAmt, CapitalBalance, AccountID, AccountName, InstallmentNo, InstallmentDate"),
            from, [&](const Column* col) {
            const qint64 id = idOf(col[0]);
            Installment i;
            i.caseId = idOf(col[1]);
            i.amount = paiseOf(col[2]);
            i.hire = paiseOf(col[3]);
            i.received = paiseOf(col[4]);
            i.capitalPart = paiseOf(col[5]);
            i.hirePart = paiseOf(col[6]);
            static const char* const names[] = {"InstallmentAmt", "HireChargesAmt", "ON1", "ON2", "ON3",
                "ContingencyAmt", "CapitalAmt", "CapitalBalance"};
            for (int n = 2; n < 10; ++n)
                if (!wholePaise(col[n]))
                    add(Rule::WholePaise, QStringLiteral("installment %1 of case %2: %3 %4").arg(id).arg(i.caseId)
                            .arg(QLatin1String(names[n - 2])).arg(numberOf(col[n]), 0, 'g', 17), i.caseId, i.caseId, id);
            if (i.caseId != lastCase) {
                lastCase = i.caseId;
                const auto found = m_cases.find(i.caseId);
                k = found == m_cases.end() || !m_vouchers.contains(i.caseId) ? nullptr : &*found;
            }
            if (!k)
                add(Rule::ReceiptRows, QStringLiteral("installment %1 is of case %2, which does not exist")
                        .arg(id).arg(i.caseId), 0, i.caseId, id);
            else {
                std::atomic_ref(k->schedule).fetch_add(i.amount, std::memory_order_relaxed);
                std::atomic_ref(k->scheduleContingency).fetch_add(paiseOf(col[7]), std::memory_order_relaxed);
                std::atomic_ref(k->received).fetch_add(i.received, std::memory_order_relaxed);
                std::atomic_ref(k->installmentRows).fetch_add(1, std::memory_order_relaxed);
            }
            if (idOf(col[10]) > 0)
                namedAccount("installment", id, idOf(col[10]), col[11], i.caseId);
            Named* t = nullptr;
            if (next < named.size() && named[next].id == id)
                t = &named[next++];
            else if (next < named.size() && named[next].id < id) {
                t = namedOf(id);
                next = size_t(std::upper_bound(named.begin(), named.end(), id,
                                   [](qint64 v, const Named& n) { return v < n.id; }) - named.begin());
            }
            if (t) {
                t->exists = true;
                t->caseId = i.caseId;
                t->amount = i.amount;
                t->number = std::llround(numberOf(col[12]) * 100);
                t->numbered = col[12].stored != Stored::Null;
                t->date = col[13].stored == Stored::Text ? col[13].text.toByteArray() : QByteArray();
                i.taken = t->taken;
                i.hireTaken = t->hireTaken;
            }
            if (i.taken > i.amount)
                add(Rule::InstallmentOverTaken, QStringLiteral("installment %1 of case %2: its receipts took %3 of its %4")
                        .arg(id).arg(i.caseId).arg(money(i.taken), money(i.amount)), 0, i.caseId, id);
            if (i.hireTaken > i.hire)
                add(Rule::InstallmentOverTaken, QStringLiteral("installment %1 of case %2: its receipts took %3 of its "
                                                               "hire charges %4")
                        .arg(id).arg(i.caseId).arg(money(i.hireTaken), money(i.hire)), 0, i.caseId, id);
            if (i.received != i.taken || i.capitalPart + i.hirePart != i.received || i.hirePart > i.hire)
                add(Rule::InstallmentTotals, QStringLiteral("installment %1 of case %2 holds %3 received (%4 capital, "
                                                            "%5 hire charges of its %6), its receipts took %7")
                        .arg(id).arg(i.caseId)
                        .arg(money(i.received), money(i.capitalPart), money(i.hirePart), money(i.hire), money(i.taken)),
                    0, i.caseId, id);
        }, values);
    }
}

// The rules that need the receipt rows and the installments read.
void Auditor::installmentRules()
{
    receiptRowRules();
    receiptTotals();
    partyRules();
}

std::optional<qint64> Auditor::hirerOf(qint64 caseId) const
{
    const auto it = m_cases.constFind(caseId);
    const Voucher* v = m_vouchers.find(caseId);
    if (it == m_cases.cend() || !v || (v->kind != Kind::NewCase && v->kind != Kind::OldCase))
        return std::nullopt;
    return it->hirer;
}

// Each receipt row against its installment and its case's hirer.
void Auditor::receiptRowRules()
{
    for (const ReceiptRow& row : m_receiptRows) {
        const Named* t = namedOf(row.installment);
        if (!t || !t->exists) {
            add(Rule::ReceiptRows, QStringLiteral("receipt %1 takes installment %2, which does not exist")
                    .arg(row.voucher).arg(row.installment), row.voucher, row.caseId, row.installment);
            continue;
        }
        if (t->caseId != row.caseId) {
            add(Rule::ReceiptRows, QStringLiteral("receipt %1 takes installment %2 of case %3 for case %4")
                    .arg(row.voucher).arg(row.installment).arg(t->caseId).arg(row.caseId), row.voucher, row.caseId,
                row.installment);
            continue;
        }
        // The row copies its installment's number and due date, and what the
        // installment had outstanding: what it takes and leaves of that.
        if (row.numbered != t->numbered || row.number != t->number)
            add(Rule::ReceiptInstallment, QStringLiteral("receipt %1 row of installment %2 carries number %3, the "
                                                         "installment's is %4")
                    .arg(row.voucher).arg(row.installment).arg(row.numbered ? QString::number(row.number / 100.0)
                                                                            : QStringLiteral("none"))
                    .arg(t->numbered ? QString::number(t->number / 100.0) : QStringLiteral("none")), row.voucher,
                row.caseId, row.installment);
        if (row.date >= 0 && m_dates[row.date] != t->date)
            add(Rule::ReceiptInstallment, QStringLiteral("receipt %1 row of installment %2 carries the date %3, the "
                                                         "installment's is %4")
                    .arg(row.voucher).arg(row.installment)
                    .arg(QString::fromLatin1(m_dates[row.date]),
                        !t->date.isEmpty() ? QString::fromLatin1(t->date) : QStringLiteral("none")),
                row.voucher, row.caseId, row.installment);
        if (row.outstanding > t->amount || row.taken > row.outstanding || row.balance != row.outstanding - row.taken)
            add(Rule::ReceiptInstallment, QStringLiteral("receipt %1 row of installment %2: outstanding %3 of its %4, "
                                                         "takes %5, leaves %6")
                    .arg(row.voucher).arg(row.installment)
                    .arg(money(row.outstanding), money(t->amount), money(row.taken), money(row.balance)),
                row.voucher, row.caseId, row.installment);
        const std::optional<qint64> hirer = hirerOf(row.caseId);
        if (hirer && row.account > 0 && row.account != *hirer)
            add(Rule::ReceiptParty, QStringLiteral("receipt %1 row of installment %2 names account %3, the hirer of "
                                                   "case %4 is account %5")
                    .arg(row.voucher).arg(row.installment).arg(row.account).arg(row.caseId).arg(*hirer),
                row.voucher, row.caseId, row.installment, row.account);
    }
}

// A receipt's installment part is what its rows take.
void Auditor::receiptTotals()
{
    const std::vector<qint64>& receiptRows = m_receiptRowsTaken;
    for (qsizetype n = 0; n < m_vouchers.size(); ++n) {
        const Voucher& v = m_vouchers.at(n);
        const qint64 id = m_vouchers.idAt(n);
        if (v.kind == Kind::InstallmentReceipt && receiptRows[size_t(n)] != v.total)
            add(Rule::ReceiptRows, QStringLiteral("receipt %1 of case %2: installment part %3, its rows add up to %4")
                    .arg(id).arg(v.caseId).arg(money(v.total), money(receiptRows[size_t(n)])), id, v.caseId);
    }
}

void Auditor::partyRules()
{
    // Receipts, their 'HP Charges' vouchers and expense vouchers name the
    // case's hirer; an installment has at most one expense voucher, of its
    // own case.
    QHash<qint64, qint64> expenseOf; // installment -> its first expense voucher
    for (const PartyOfCase& p : m_parties) {
        const std::optional<qint64> hirer = hirerOf(p.caseId);
        const QString what = p.kind == Kind::ExpenseVoucher ? QStringLiteral("expense voucher")
            : p.kind == Kind::HPCharges                     ? QStringLiteral("'HP Charges' voucher")
                                                            : QStringLiteral("receipt");
        if (hirer && p.account > 0 && p.account != *hirer)
            add(p.kind == Kind::ExpenseVoucher ? Rule::ExpenseVoucher : Rule::ReceiptParty,
                QStringLiteral("%1 %2 of case %3 names account %4, the case's hirer is account %5")
                    .arg(what).arg(p.voucher).arg(p.caseId).arg(p.account).arg(*hirer),
                p.voucher, p.caseId, 0, p.account);
        if (p.kind != Kind::ExpenseVoucher)
            continue;
        if (!hirer) {
            add(Rule::ExpenseVoucher, QStringLiteral("expense voucher %1 names case %2, which does not exist")
                    .arg(p.voucher).arg(p.caseId), p.voucher, p.caseId, p.installment);
            continue;
        }
        const Named* t = namedOf(p.installment);
        if (!t || !t->exists)
            add(Rule::ExpenseVoucher, QStringLiteral("expense voucher %1 of case %2 names installment %3, which does "
                                                     "not exist").arg(p.voucher).arg(p.caseId).arg(p.installment),
                p.voucher, p.caseId, p.installment);
        else if (t->caseId != p.caseId)
            add(Rule::ExpenseVoucher, QStringLiteral("expense voucher %1 of case %2 names installment %3 of case %4")
                    .arg(p.voucher).arg(p.caseId).arg(p.installment).arg(t->caseId), p.voucher, p.caseId, p.installment);
        else if (p.penal && p.date >= 0 && !t->date.isEmpty()) {
            // A penal charge is raised on an installment late on the
            // voucher's date: never on or before its due date.
            const QByteArrayView on = dayOf(m_dates[p.date]);
            const QByteArrayView due = dayOf(t->date);
            if (on.size() == 10 && due.size() == 10 && on <= due)
                add(Rule::ExpenseVoucher, QStringLiteral("expense voucher %1 of case %2 raises a penal charge on %3 on "
                                                         "installment %4, due on %5")
                        .arg(p.voucher).arg(p.caseId).arg(QString::fromLatin1(on), QString::number(p.installment),
                            QString::fromLatin1(due)),
                    p.voucher, p.caseId, p.installment);
        }
        const auto first = expenseOf.constFind(p.installment);
        if (first != expenseOf.cend())
            add(Rule::ExpenseVoucher, QStringLiteral("installment %1 has two expense vouchers: %2 and %3")
                    .arg(p.installment).arg(*first).arg(p.voucher), p.voucher, p.caseId, p.installment);
        else
            expenseOf.insert(p.installment, p.voucher);
    }
}

void Auditor::readBasis()
{
    if (m_basisRead)
        return;
    m_basisRead = true;
    if (db::hasTable(c, QStringLiteral("CaseHireChargesBasis"))) {
        QSqlQuery q = db::exec(c, QStringLiteral("SELECT VoucherID, AtReceipt FROM CaseHireChargesBasis"));
        while (q.next())
            m_basis.insert(q.value(0).toLongLong(), q.value(1).toString());
    }
    readOldCaseHireCharges();
}

void Auditor::cases()
{
    readBasis();
    // A company booking hire charges at receipt: an Old Case short of its
    // installments has hire charges not booked yet.
    const bool receiptBased = db::hasTable(c, QStringLiteral("Options"))
        && db::scalar(c, QStringLiteral("SELECT PrintCompanyName FROM Options LIMIT 1")).toString() == QLatin1String("Y");
    // Once the sign-in upgrade has settled the running cases an earlier
    // version recorded, a case's basis is the one its save decided, under
    // the option of that day: a case booked at entry keeps its credit
    // difference as the hirer's advance after the option is turned on.
    const bool basisDecidedAtSave = db::hasTable(c, QStringLiteral("UpgradesDone"))
        && db::scalar(c, QStringLiteral("SELECT 1 FROM UpgradesDone WHERE Step = ?"),
               {schemaupgrade::kOldCaseBasisStep})
               .isValid();
    for (auto it = m_cases.cbegin(); it != m_cases.cend(); ++it) {
        const qint64 id = it.key();
        const Case& k = *it;
        const Voucher* v = m_vouchers.find(id);
        const bool isCase = v && (v->kind == Kind::NewCase || v->kind == Kind::OldCase);
        if (!isCase) {
            if (!k.closures.isEmpty() || k.refunded != 0 || k.hpVouchers != 0 || !k.lastReceipt.isEmpty())
                add(Rule::ReceiptRows, QStringLiteral("vouchers name case %1, which does not exist").arg(id), 0, id);
            continue;
        }
        const QString type = k.old ? QStringLiteral("Old Case") : QStringLiteral("New Case");
        const QString b = m_basis.value(id);
        // An Old Case's hire charges are inside the balance it took over, but
        // (in a company booking them at receipt) for those the balance is
        // short of its installments by: a credit difference of more than a
        // paisa per installment, up to its hire charges. Its receipts book
        // those.
        const qint64 shortBy
            = k.old ? oldCaseHireChargesToBook(id, k.difference, k.hireCharges, k.installmentRows) : 0;
        if (b != QLatin1String("Y") && b != QLatin1String("N"))
            add(Rule::HireChargesBasis, QStringLiteral("case %1 (%2 %3) has no hire-charges basis recorded")
                    .arg(id).arg(type, k.caseNo), id, id);
        else if (k.old && b == QLatin1String("Y") && shortBy <= 0 && k.hpVouchers == 0)
            add(Rule::HireChargesBasis, QStringLiteral("case %1 (Old Case %2) books its hire charges at receipt; "
                                                       "its balance holds them")
                    .arg(id).arg(k.caseNo), id, id);
        else if (k.old && b == QLatin1String("N") && shortBy > 0 && k.hpVouchers == 0 && receiptBased
            && !basisDecidedAtSave)
            add(Rule::HireChargesBasis, QStringLiteral("case %1 (Old Case %2) has its hire charges booked, yet its "
                                                       "balance is %3 short of its installments: hire charges %4 "
                                                       "are never booked")
                    .arg(id).arg(k.caseNo, money(-k.difference), money(shortBy)), id, id);
        const bool atReceipt = b == QLatin1String("Y");
        const qint64 booked = k.hireAtEntry + k.hireAtReceipt;
        const qint64 bookable = k.old ? shortBy : k.hireCharges;
        if (booked > bookable)
            add(Rule::HireChargesBooked, QStringLiteral("case %1 (%2 %3) booked %4 hire charges of its %5")
                    .arg(id).arg(type, k.caseNo, money(booked), money(bookable)), id, id);
        else if (!atReceipt && !k.old && k.hireAtEntry != k.hireCharges)
            add(Rule::HireChargesBooked, QStringLiteral("case %1 (New Case %2) books at entry but booked %3 of its "
                                                        "hire charges %4")
                    .arg(id).arg(k.caseNo, money(k.hireAtEntry), money(k.hireCharges)), id, id);
        else if (!atReceipt && k.hpVouchers != 0)
            add(Rule::HireChargesBooked, QStringLiteral("case %1 (%2 %3) has its hire charges booked, yet %4 "
                                                        "'HP Charges' vouchers book more")
                    .arg(id).arg(type, k.caseNo).arg(k.hpVouchers), id, id);
        else if (atReceipt && k.hireAtEntry != 0)
            add(Rule::HireChargesBooked, QStringLiteral("case %1 (%2 %3) books at receipt, yet its opening entries "
                                                        "booked %4").arg(id).arg(type, k.caseNo, money(k.hireAtEntry)),
                id, id);
        if (k.refunded > k.deposit)
            add(Rule::RefundOverDeposit, QStringLiteral("case %1 (%2): refunds %3 against a contingency deposit of %4")
                    .arg(id).arg(k.caseNo, money(k.refunded), money(k.deposit)), id, id);
        // What the books hold of the deposit: a New Case's opening entries
        // credited it; a running case taken over brought its own with the
        // account's opening balance, but none when it books its hire
        // charges at receipt.
        const qint64 held = k.old ? (b == QLatin1String("Y") ? 0 : k.deposit) : k.depositBooked;
        if (k.refunded > held || k.depositDebited > held)
            add(Rule::DepositInDebit, QStringLiteral("case %1 (%2 %3): the Contingency Deposit holds %4 for it, its "
                                                     "refunds give back %5 and its vouchers debit the account %6")
                    .arg(id).arg(type, k.caseNo, money(held), money(k.refunded), money(k.depositDebited)), id, id);
        if (k.closures.size() > 1) {
            QStringList ids;
            for (const auto& cl : k.closures)
                ids << QString::number(cl.first);
            add(Rule::Closure, QStringLiteral("case %1 (%2) is closed by %3 vouchers: %4")
                    .arg(id).arg(k.caseNo).arg(k.closures.size()).arg(ids.join(QStringLiteral(", "))), id, id);
        } else if (k.closures.isEmpty() && k.closed)
            add(Rule::Closure, QStringLiteral("case %1 (%2) is marked closed without a closing voucher")
                    .arg(id).arg(k.caseNo), id, id);
        else if (k.closures.size() == 1 && !k.closed)
            add(Rule::Closure, QStringLiteral("case %1 (%2) has closing voucher %3 but is not marked closed")
                    .arg(id).arg(k.caseNo).arg(k.closures.first().first), id, id);
        if (k.closures.size() == 1 && !k.lastReceipt.isEmpty() && k.closures.first().second < k.lastReceipt)
            add(Rule::Closure, QStringLiteral("case %1 (%2) is closed on %3 before its last receipt of %4")
                    .arg(id).arg(k.caseNo, QString::fromLatin1(k.closures.first().second),
                        QString::fromLatin1(k.lastReceipt)), k.closures.first().first, id);
        // A New Case's installments add up to what its hirer is debited
        // with (PlanRepaysCase).
        if (!k.old
            && !PlanRepaysCase({k.schedule, k.scheduleContingency, k.installmentRows, k.loan, k.hireCharges, k.value,
                k.advanceEmi}))
            add(Rule::NewCasePlan, QStringLiteral("case %1 (New Case %2): its %3 installments come to %4 (%5 of it "
                                                  "contingency); its loan and hire charges are %6, its agreed value %7")
                    .arg(id).arg(k.caseNo).arg(k.installmentRows)
                    .arg(money(k.schedule), money(k.scheduleContingency), money(k.loan + k.hireCharges),
                        money(k.value)), id, id);
        if (k.old && k.caseBalance != k.schedule && k.caseBalance + k.difference != k.schedule)
            add(Rule::OldCaseBalance, QStringLiteral("case %1 (Old Case %2): case balance %3 (difference %4), its "
                                                     "schedule holds %5")
                    .arg(id).arg(k.caseNo, money(k.caseBalance), money(k.difference), money(k.schedule)), id, id);
    }
}

void Auditor::sideRows()
{
    // The case window adds a cheque only with its number, a document only
    // with its name.
    QSqlQuery q = db::exec(c, QStringLiteral("SELECT VoucherID, PDCDate FROM PDC WHERE IFNULL(PDCNo, '') = ''"));
    while (q.next())
        add(Rule::ChequeNumber, QStringLiteral("case %1 has a post-dated cheque (dated \"%2\") without a number")
                .arg(q.value(0).toLongLong()).arg(q.value(1).toString()), q.value(0).toLongLong(), q.value(0).toLongLong());
    q = db::exec(c, QStringLiteral("SELECT VoucherID, Path FROM Attachments WHERE IFNULL(DocumentName, '') = ''"));
    while (q.next())
        add(Rule::AttachmentName, QStringLiteral("case %1 has an attachment (file \"%2\") without a document name")
                .arg(q.value(0).toLongLong()).arg(q.value(1).toString()), q.value(0).toLongLong(), q.value(0).toLongLong());
}

void Auditor::caseVoucherRules()
{
    // Of the books read: the cases, and the vouchers that name one.
    struct CaseRow {
        qint64 hirer = 0;
        QByteArrayView date;
        qint64 hireCharges = 0;
        bool old = false;
        qint64 difference = 0; // signed: 'D' adds
        qint64 rebated = 0;
        qint64 bookedAtReceipt = 0;
        qint64 outstanding = 0; // what its installments have not received
        qint64 installments = 0;
        QByteArrayView closedOn; // its first closing's date
        qint64 closing = 0;
        qint64 closingBalance = 0; // the case balance that closing recorded
        qint64 value = 0;          // what the case makes its hirer owe
        qint64 receipts = 0;       // its receipts' installment parts
    };
    QHash<qint64, CaseRow> caseRows;
    for (auto it = m_cases.cbegin(); it != m_cases.cend(); ++it) {
        const Voucher* v = m_vouchers.find(it.key());
        if (!v || (v->kind != Kind::NewCase && v->kind != Kind::OldCase))
            continue;
        CaseRow k;
        k.hirer = it->hirer;
        k.date = dayOf(dateOf(*v));
        k.hireCharges = it->hireCharges;
        k.old = it->old;
        k.difference = it->difference;
        k.outstanding = it->schedule - it->received;
        k.installments = it->installmentRows;
        // What the case makes its hirer owe: a New Case booking its hire
        // charges at receipt posts no deposit, which its hirer never owes
        // (figures::AgreedValueHeldSql).
        k.value = it->value
            - (!it->old && m_basis.value(it.key()) == QLatin1String("Y")
                    ? std::max<qint64>(0, it->deposit - it->depositBooked)
                    : 0);
        caseRows.insert(it.key(), k);
    }
    if (caseRows.isEmpty())
        return;
    // The vouchers of the cases, in the order of their keys; the 'HP
    // Charges' vouchers of each receipt.
    QHash<qint64, int> hpOfReceipt;
    for (const CaseVoucher& v : m_caseVouchers) {
        if (!v.ofCase)
            continue; // named by the rules of cases
        CaseRow& k = caseRows[v.caseId];
        if (v.kind == Kind::HPCharges) {
            k.bookedAtReceipt += v.total;
            if (v.receipt != 0)
                ++hpOfReceipt[v.receipt];
        }
        if (v.kind == Kind::InstallmentReceipt)
            k.receipts += v.total;
        k.rebated += v.rebate;
        if (v.kind == Kind::CloseCase && k.closing == 0) {
            k.closing = v.id;
            k.closedOn = dayOf(m_dates[v.date]);
            k.closingBalance = v.total;
        }
    }
    auto signedMoney = [](qint64 net) {
        return money(net < 0 ? -net : net) + (net < 0 ? QStringLiteral(" Cr") : QStringLiteral(" Dr"));
    };
    for (const CaseVoucher& v : m_caseVouchers) {
        if (!v.ofCase)
            continue;
        const CaseRow& k = caseRows[v.caseId];
        const QString& type = m_types[v.typeIndex];
        const QByteArrayView date = dayOf(m_dates[v.date]);
        const auto rows = v.kind == Kind::InstallmentReceipt || v.kind == Kind::HPCharges
            ? m_receiptRowsOf.constFind(v.kind == Kind::HPCharges ? v.receipt : v.id)
            : m_receiptRowsOf.cend();
        // A receipt posts to its hirer what its rows take beside its other
        // parts.
        const qint64 partyNet =
            v.kind == Kind::InstallmentReceipt && rows != m_receiptRowsOf.cend() ? v.partyNet - rows->first : v.partyNet;
        // The party line is the hirer's, of what the voucher takes; a
        // voucher that takes something from its hirer posts it.
        if (!v.lined && partyNet != 0)
            add(Rule::CaseVoucherParty, QStringLiteral("%1 %2 of case %3 posts no line, it takes %4 from its hirer "
                                                       "(account %5)")
                    .arg(type).arg(v.id).arg(v.caseId).arg(signedMoney(partyNet)).arg(k.hirer), v.id, v.caseId,
                0, k.hirer);
        else if (v.lined && v.posted != partyNet)
            add(Rule::CaseVoucherParty, QStringLiteral("%1 %2 of case %3 posts %4 to its hirer (account %5), it takes %6")
                    .arg(type).arg(v.id).arg(v.caseId).arg(signedMoney(v.posted)).arg(k.hirer)
                    .arg(signedMoney(partyNet)), v.id, v.caseId, 0, k.hirer);
        else if ((v.kind == Kind::Refund || v.kind == Kind::CloseCase) && v.account > 0 && v.account != k.hirer)
            add(Rule::CaseVoucherParty, QStringLiteral("%1 %2 of case %3 names account %4, the case's hirer is account %5")
                    .arg(type).arg(v.id).arg(v.caseId).arg(v.account).arg(k.hirer), v.id, v.caseId, 0, v.account);
        // A refund of the deposit gives it back from the account it was
        // credited to.
        if ((v.kind == Kind::Refund || v.kind == Kind::CloseCase) && v.depositRefund != v.depositNet
            && v.depositRefund != 0)
            add(Rule::DepositRefundAccount, QStringLiteral("%1 %2 of case %3 refunds %4 of its deposit, yet debits the "
                                                           "Contingency Deposit account (%5) with %6")
                    .arg(type).arg(v.id).arg(v.caseId).arg(money(v.depositRefund)).arg(kContingencyDeposit)
                    .arg(signedMoney(v.depositNet)), v.id, v.caseId, 0, kContingencyDeposit);
        // A rebate of hire charges is debited to the Rebate account.
        if ((v.kind == Kind::Refund || v.kind == Kind::CloseCase) && v.rebate != 0 && v.rebateNet != v.rebate)
            add(Rule::RebateAccount, QStringLiteral("%1 %2 of case %3 rebates %4 of its hire charges, yet debits the "
                                                    "Rebate account (%5) with %6")
                    .arg(type).arg(v.id).arg(v.caseId).arg(money(v.rebate)).arg(kRebateAccount)
                    .arg(signedMoney(v.rebateNet)), v.id, v.caseId, 0, kRebateAccount);
        // Dated inside the case's life.
        if (!k.date.isEmpty() && date < k.date)
            add(Rule::CaseVoucherDate, QStringLiteral("%1 %2 of case %3 is dated %4, before the case of %5")
                    .arg(type).arg(v.id).arg(v.caseId)
                    .arg(QString::fromLatin1(date), QString::fromLatin1(k.date)), v.id, v.caseId);
        if (k.closing != 0 && v.id != k.closing && v.kind != Kind::CloseCase && date > k.closedOn)
            add(Rule::CaseVoucherDate, QStringLiteral("%1 %2 of case %3 is dated %4, after its closing %5 of %6")
                    .arg(type).arg(v.id).arg(v.caseId).arg(QString::fromLatin1(date)).arg(k.closing)
                    .arg(QString::fromLatin1(k.closedOn)), v.id, v.caseId);
        // Nothing is saved against a closed case (keys are given in turn),
        // whatever its date.
        if (k.closing != 0 && v.id > k.closing)
            add(Rule::ClosedCase, QStringLiteral("%1 %2 of case %3 (dated %4) was saved after its closing %5 of %6")
                    .arg(type).arg(v.id).arg(v.caseId).arg(QString::fromLatin1(date)).arg(k.closing)
                    .arg(QString::fromLatin1(k.closedOn)), v.id, v.caseId);
        // A receipt of a case booking its hire charges at receipt books the
        // hire charges its rows took by exactly one 'HP Charges' voucher.
        if (v.kind == Kind::InstallmentReceipt) {
            const int hp = hpOfReceipt.value(v.id);
            const qint64 took = rows != m_receiptRowsOf.cend() ? rows->second : 0;
            if (hp > 1 || (hp == 0 && took != 0 && m_basis.value(v.caseId) == QLatin1String("Y")))
                add(Rule::HireChargesAtReceipt, QStringLiteral("receipt %1 of case %2 took %3 of hire charges and has "
                                                               "%4 'HP Charges' vouchers")
                        .arg(v.id).arg(v.caseId).arg(money(took)).arg(hp), v.id, v.caseId);
        }
        // An 'HP Charges' voucher books what its receipt's rows took of the
        // hire charges (the last receipt of a running case taken over books
        // what is left beside it).
        if (v.kind == Kind::HPCharges && v.receipt != 0 && rows != m_receiptRowsOf.cend()) {
            const qint64 took = rows->second;
            if (v.total != took && !(k.old && k.outstanding == 0 && v.total > took))
                add(Rule::HireChargesAtReceipt, QStringLiteral("'HP Charges' voucher %1 of case %2 books %3, its "
                                                               "receipt %4 took %5 of hire charges")
                        .arg(v.id).arg(v.caseId).arg(money(v.total)).arg(v.receipt).arg(money(took)),
                    v.id, v.caseId);
        }
    }
    for (auto it = caseRows.cbegin(); it != caseRows.cend(); ++it) {
        const CaseRow& k = *it;
        // A closed case leaves unreceived no more than the case balance its
        // closing recorded (the case balance only falls by receipts, and
        // none is taken after the closing).
        if (k.closing != 0 && k.value - k.receipts > k.closingBalance)
            add(Rule::ClosedCase, QStringLiteral("case %1 was closed by %2 at a case balance of %3, yet its receipts "
                                                 "now leave %4 unreceived")
                    .arg(it.key()).arg(k.closing).arg(money(k.closingBalance), money(k.value - k.receipts)),
                k.closing, it.key());
        if (k.rebated > k.hireCharges)
            add(Rule::RebateOverHireCharges, QStringLiteral("case %1: rebates %2 of hire charges %3")
                    .arg(it.key()).arg(money(k.rebated), money(k.hireCharges)), it.key(), it.key());
        // Once nothing is outstanding, a case booking at receipt has booked
        // its hire charges (a running case taken over: those its balance is
        // short of its installments by).
        if (m_basis.value(it.key()) != QLatin1String("Y") || k.installments == 0 || k.outstanding != 0)
            continue;
        const qint64 bookable = k.old
            ? oldCaseHireChargesToBook(it.key(), k.difference, k.hireCharges, k.installments)
            : k.hireCharges;
        if (k.bookedAtReceipt != bookable)
            add(Rule::HireChargesAtReceipt, QStringLiteral("case %1 books its hire charges at receipt and has nothing "
                                                           "outstanding, yet booked %2 of its %3")
                    .arg(it.key()).arg(money(k.bookedAtReceipt), money(bookable)), it.key(), it.key());
    }
}

} // namespace booksaudit::detail
