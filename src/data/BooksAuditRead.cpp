// The books audit: reading the books (groups, accounts, vouchers, the case
// vouchers' columns, lines) and the rules of the lines met on the way.

#include "data/BooksAuditInternal.h"

namespace booksaudit::detail {

// Loads the whole tree into m_groups before judging any of it. A group's row may come before its
// parent's, so reachesPrimary can give a true answer only once the last row is in.
void Auditor::readGroups()
{
    QSqlQuery q = db::exec(c, QStringLiteral("SELECT AccountsGroupID, UnderGroupID, PrimaryGroup, AccountsGroupName "
                                             "FROM AccountsGroup"));
    while (q.next())
        m_groups.insert(q.value(0).toLongLong(),
            {q.value(1).toLongLong(), q.value(2).toString() == QLatin1String("Y"), q.value(3).toString()});
    for (auto it = m_groups.cbegin(); it != m_groups.cend(); ++it)
        if (!reachesPrimary(it.key()))
            add(Rule::GroupTree,
                QStringLiteral("group %1 \"%2\" does not reach a primary group").arg(it.key()).arg(it->name));
}

// Climbs the parent links from the group until it meets a primary group with parent 0. A parent
// with no row ends the climb in failure, and so does a loop: with 5 under 3 and 3 under 5, the
// walk from 5 comes back to 5 and finds it in seen. A primary group that still names a parent does
// not end the climb.
bool Auditor::reachesPrimary(qint64 group) const
{
    QSet<qint64> seen;
    for (qint64 g = group;;) {
        const auto it = m_groups.constFind(g);
        if (it == m_groups.cend() || seen.contains(g))
            return false;
        seen.insert(g);
        if (it->primary && it->parent == 0)
            return true;
        g = it->parent;
    }
}

// A group counts as under itself, because g is compared with top before any lookup; top therefore
// needs no row of its own. The walk ends with false at parent 0, at a group without a row or when
// a loop closes, so group 0 is under nothing.
bool Auditor::underGroup(qint64 group, qint64 top) const
{
    QSet<qint64> seen;
    for (qint64 g = group; g != 0 && !seen.contains(g);) {
        if (g == top)
            return true;
        seen.insert(g);
        const auto it = m_groups.constFind(g);
        if (it == m_groups.cend())
            return false;
        g = it->parent;
    }
    return false;
}

// Needs m_groups filled, since each account's group is looked up here. The accounts must be in
// place before the vouchers and lines are read: namedAccount compares names with them and
// readLines sums by their places.
void Auditor::readAccounts()
{
    db::Cursor q(c, QStringLiteral("SELECT AccountID, AccountName, AccountsGroupID, OpBal, DC FROM Account "
                                   "ORDER BY AccountID"));
    Column col[5];
    while (q.next()) {
        q.readRow(col, 5);
        const qint64 id = idOf(col[0]);
        Account& a = m_accounts.append(id);
        a.name = QByteArray(col[1].text.data(), col[1].text.size());
        a.group = idOf(col[2]);
        const qint64 op = paiseOf(col[3]);
        // Balances are signed with debit positive: 500 paise on side "C" become -500. A side other
        // than "C" counts as debit, and is reported below when it is not "D" and the amount is not
        // zero.
        a.opening = col[4].text == QByteArrayView("C") ? -op : op;
        if (!wholePaise(col[3]))
            add(Rule::WholePaise, QStringLiteral("account %1 opening balance %2").arg(id).arg(numberOf(col[3]), 0, 'g', 17),
                0, 0, 0, id);
        if (op != 0 && col[4].text != QByteArrayView("C") && col[4].text != QByteArrayView("D"))
            add(Rule::LineAmount, QStringLiteral("account %1 opening balance %2 has no side").arg(id).arg(money(op)), 0,
                0, 0, id);
        if (!m_groups.contains(a.group))
            add(Rule::GroupTree, QStringLiteral("account %1 names group %2, which does not exist").arg(id).arg(a.group),
                0, 0, 0, id);
        // The running balance starts from the opening one; joinLines later adds the net of the
        // account's lines to it.
        a.balance = a.opening;
    }
    m_accounts.seal();
}

namespace {

// The money columns of a voucher row, by position after the first fields.
const char* const kVoucherMoney[] = {"CostOfVehicle", "InitialHire", "Disbursment", "HireCharges", "FileCharges",
    "FOS", "InsurancePrepaid", "ContingencyDeposit", "AgreedValue", "InstallmentFirst", "InstallmentRest",
    "HireChargesFirst", "HireChargesRest", "FOSFirst", "FOSRest", "AdvanceReceipt", "ActualBalance", "CaseBalance",
    "DifferenceAmt", "TotalAmount", "ItemsAmount", "BillSundryAmount", "PenalCharges", "BounceCharges",
    "CollectionCharges", "BIAInterest", "FormIssuableAmount", "FormReceivableAmount"};
// The constants below are positions in this array counted from 0, so a column added or moved ahead
// of them shifts what they read. TotalAmount is the twentieth name, hence 19.
constexpr int kMoneyCount = int(sizeof(kVoucherMoney) / sizeof(kVoucherMoney[0]));
// Their places among them.
constexpr int kTotalAmount = 19;
constexpr int kItemsAmount = 20;
constexpr int kBillSundryAmount = 21;
constexpr int kPenalCharges = 22; // the expense voucher's charges: these and the three after

} // namespace

// Reports at most one breach for a name: a missing account returns early, as there is no name to
// compare. Otherwise the copy must be stored as text and equal the account's name byte for byte,
// so a NULL name or a difference in case is a breach too.
void Auditor::namedAccount(const char* where, qint64 row, qint64 id, const Column& name, qint64 voucher)
{
    const Account* it = m_accounts.find(id);
    if (!it) {
        add(Rule::MasterNamed, QStringLiteral("%1 %2 names account %3, which does not exist").arg(QLatin1String(where))
                .arg(row).arg(id), voucher, 0, 0, id);
        return;
    }
    if (name.stored != Stored::Text || name.text != QByteArrayView(it->name))
        add(Rule::MasterNamed, QStringLiteral("%1 %2 names account %3 \"%4\", whose name is \"%5\"")
                .arg(QLatin1String(where)).arg(row).arg(id).arg(textOf(name), QString::fromUtf8(it->name)),
            voucher, 0, 0, id);
}

// Gives each distinct date text one index, so that vouchers hold a small number and equal dates
// have equal indexes. Indexes follow the order in which dates are first met, not the calendar: if
// the first row is dated later than the second, the later date is 0 and the earlier one 1. To tell
// which of two dates is later, compare the texts.
qint32 Auditor::dateIndex(QByteArrayView date)
{
    // Vouchers in a row mostly share a date.
    if (!m_dates.isEmpty() && QByteArrayView(m_dates[m_lastDateSlot]) == date)
        return m_lastDateSlot;
    const QByteArray text = date.toByteArray();
    const auto it = m_dateIndex.constFind(text);
    if (it != m_dateIndex.cend())
        return m_lastDateSlot = *it;
    m_dates.append(text);
    m_dateIndex.insert(text, qint32(m_dates.size() - 1));
    return m_lastDateSlot = qint32(m_dates.size() - 1);
}

// Reads the whole table, or only the keys of a range when one is given. With a range it stops
// after the rows: the case facts stay in m_caseFacts unfolded and the case vouchers' own columns
// unread, because both steps need the vouchers of the other ranges as well. The accounts must have
// been read before.
void Auditor::readVouchers(const KeyRange* range)
{
    // Every voucher: the columns every rule reads, and its money columns for
    // whole paise. (The columns only the case vouchers fill are read for
    // those alone, below: they lie at the far end of a long row.)
    {
        QString columns = QStringLiteral("VoucherID, TransactionType, VchNo, Date, CaseID, AccountID, AccountName, "
                                         "AccountID1, AccountName1, PurchaseTypeID, InstallmentID");
        // The fixed columns take places 0 to 10, so money column k is read at kFirst + k:
        // TotalAmount, k = 19, is at place 30. A column added to the fixed list must raise this
        // number as well.
        constexpr int kFirst = 11;
        const QStringList have = voucherColumnsOf(c);
        for (const char* m : kVoucherMoney)
            columns += QStringLiteral(", ") + columnOrNull(have, m);
        if (range) {
            m_vouchers.reserve(range->expected);
        } else {
            QSqlQuery n = db::exec(c, QStringLiteral("SELECT COUNT(*) FROM Voucher"));
            if (n.next())
                m_vouchers.reserve(n.value(0).toLongLong());
        }
        const QString from = range ? QStringLiteral("Voucher WHERE VoucherID BETWEEN ? AND ?") : QStringLiteral("Voucher");
        const QVariantList values = range ? QVariantList{range->first, range->last} : QVariantList{};
        db::visitRows(c, columns, from, [&](const Column* col) {
            const qint64 id = idOf(col[0]);
            Voucher& v = m_vouchers.append(id);
            v.typeIndex = qint16(typeIndex(col[1].text));
            v.kind = m_kinds[v.typeIndex];
            v.vchNo = numberOf(col[2]);
            // A NULL or blank number is kept apart from a stored 0. The numbering rules treat both
            // as missing where the scheme numbers the type, but test only a stored value for being
            // a whole number.
            v.noNumber =
                col[2].stored == Stored::Null || (col[2].stored == Stored::Text && col[2].text.trimmed().isEmpty());
            v.date = dateIndex(col[3].text);
            v.caseId = idOf(col[4]);
            v.purchaseType = idOf(col[9]);
            v.total = paiseOf(col[kFirst + kTotalAmount]);
            if (!inBooksCached(col[3].text))
                add(Rule::Date, QStringLiteral("voucher %1 (%2) is dated \"%3\", outside the books %4 to %5")
                        .arg(id).arg(m_types[v.typeIndex], QString::fromLatin1(dateOf(v)), QString::fromLatin1(m_from),
                            QString::fromLatin1(m_to)), id);
            for (int k = 0; k < kMoneyCount; ++k)
                if (!wholePaise(col[kFirst + k]))
                    add(Rule::WholePaise, QStringLiteral("voucher %1 (%2) %3 %4").arg(id).arg(m_types[v.typeIndex])
                            .arg(QLatin1String(kVoucherMoney[k])).arg(numberOf(col[kFirst + k]), 0, 'g', 17), id);
            // An account key of 0 or below means that the voucher names no account in this place,
            // so there is no name to check.
            if (idOf(col[5]) > 0)
                namedAccount("voucher", id, idOf(col[5]), col[6], id);
            if (idOf(col[7]) > 0)
                namedAccount("voucher", id, idOf(col[7]), col[8], id);
            // A case is keyed by its own voucher, and its AccountID is the hirer. Nothing further
            // down applies to a case row, so it leaves here.
            if (v.kind == Kind::NewCase || v.kind == Kind::OldCase) {
                m_caseFacts.push_back({id, idOf(col[5]), 0, v.kind});
                return;
            }
            // Recorded before the test for a case below, so that vouchers of no case are listed
            // among the parties too. The last field is true only for an expense voucher with a
            // penal charge other than zero.
            if (v.kind == Kind::InstallmentReceipt || v.kind == Kind::HPCharges || v.kind == Kind::ExpenseVoucher)
                m_parties.push_back({id, v.caseId, idOf(col[5]), idOf(col[10]), v.kind, v.date,
                    v.kind == Kind::ExpenseVoucher && paiseOf(col[kFirst + kPenalCharges]) != 0});
            if (v.caseId == 0)
                return;
            if (postsToHirer(v.kind)) {
                // partyNet is what the voucher's own columns say it should post to the hirer,
                // debit positive, the same sign that readLines uses for posted. A receipt with
                // items of 900 and bill sundries of 100 gives -1000, while an 'HP Charges' voucher
                // gives plus its total.
                CaseVoucher& cv = m_caseVouchers.emplace_back();
                cv.id = id;
                cv.caseId = v.caseId;
                cv.account = idOf(col[5]);
                cv.total = v.total;
                cv.date = v.date;
                cv.typeIndex = v.typeIndex;
                cv.kind = v.kind;
                if (v.kind == Kind::InstallmentReceipt)
                    cv.partyNet = -(paiseOf(col[kFirst + kItemsAmount]) + paiseOf(col[kFirst + kBillSundryAmount]));
                else if (v.kind == Kind::HPCharges) {
                    cv.partyNet = v.total;
                    cv.receipt = v.purchaseType;
                } else if (v.kind == Kind::ExpenseVoucher) {
                    // The four charges are added as plain numbers and rounded once at the end.
                    // Rounding each one first could give a sum that differs by some paise.
                    double charges = 0;
                    for (int k = kPenalCharges; k < kPenalCharges + 4; ++k)
                        charges += numberOf(col[kFirst + k]);
                    cv.partyNet = amounts::Paise(amounts::Rounded(charges));
                } else if (v.kind == Kind::Refund)
                    cv.partyNet = -v.total;
                // (a closing's, from its own columns: readCaseVouchers)
            }
            if (v.kind == Kind::InstallmentReceipt || v.kind == Kind::HPCharges)
                m_caseFacts.push_back({v.caseId, 0, v.date, v.kind});
        }, values);
        m_vouchers.seal();
    }
    if (range)
        return;
    // The order matters: folding enters each case with its hirer in m_cases, and readCaseVouchers
    // then looks the hirers up for the case vouchers. The facts are dropped between the two, as
    // nothing here needs them again.
    foldCaseFacts(m_caseFacts, m_dates);
    m_caseFacts = {};
    readCaseVouchers();
}

// The date in a fact is an index into the list passed in, so facts and dates must come from the
// same reading. The result does not depend on the order of the facts: receipts keep the latest
// date, 'HP Charges' vouchers are counted and a case sets its own hirer. A receipt that names a
// case without a row still creates an entry, so an entry alone does not prove that the case
// exists.
void Auditor::foldCaseFacts(const std::vector<CaseFact>& facts, const QList<QByteArray>& dates)
{
    for (const CaseFact& f : facts) {
        Case& k = m_cases[f.caseId];
        if (f.kind == Kind::InstallmentReceipt) {
            // The texts are compared, not the indexes, which follow the order of reading. An empty
            // lastReceipt sorts before any date, so the first receipt sets it.
            if (dates[f.date] > k.lastReceipt)
                k.lastReceipt = dates[f.date];
        } else if (f.kind == Kind::HPCharges)
            ++k.hpVouchers;
        else
            k.hirer = f.hirer;
    }
}

void Auditor::readCaseVouchers()
{
    readCaseVoucherRows();
    applyCaseVouchers();
}

// The columns of the cases, refunds and closures, which need no voucher read
// before (read beside the vouchers where spread).
void Auditor::readCaseVoucherRows()
{
    // The names below are read back by position, col[0] to col[16], so a change to the list must
    // be matched in the Column array, the count given to readRow and the assignments.
    const QStringList have = voucherColumnsOf(c);
    QStringList columns;
    for (const char* name : {"VoucherID", "CaseNo", "HireCharges", "ContingencyDeposit", "CaseBalance", "DifferenceAmt",
             "DifferenceDC", "Closed", "ON1", "ProcessName", "ItemName", "FormIssuableAmount", "UnitName",
             "FormReceivableAmount", "AgreedValue", "Disbursment", "AdvanceEMI"})
        columns << columnOrNull(have, name);
    db::Cursor q(c, QStringLiteral("SELECT %1 FROM Voucher WHERE TransactionType IN ('New Case', 'Old Case', 'Refund', "
                                   "'Close Case') ORDER BY VoucherID")
                        .arg(columns.join(QStringLiteral(", "))));
    Column col[17];
    while (q.next()) {
        q.readRow(col, 17);
        CaseVoucherRow& row = m_caseVoucherRows.emplace_back();
        row.id = idOf(col[0]);
        row.caseNo = textOf(col[1]);
        row.hireCharges = paiseOf(col[2]);
        row.deposit = paiseOf(col[3]);
        row.caseBalance = paiseOf(col[4]);
        const qint64 d = paiseOf(col[5]);
        // Signed like the balances, debit positive: 300 on side "C" becomes -300. Without a side
        // the difference counts as 0.
        row.difference = col[6].text == QByteArrayView("D") ? d : col[6].text == QByteArrayView("C") ? -d : 0;
        row.closed = col[7].text == QByteArrayView("Y");
        // Several columns serve a purpose that their names do not tell: ON1 holds the salesman's
        // account key, ProcessName the kind of a refund, and ItemName and UnitName the "Y" ticks
        // of a closure for the deposit refund and the rebate. The flags are set for each row read,
        // and applyCaseVouchers uses those that fit the voucher's kind.
        row.salesman = idOf(col[8]);
        row.contingency = col[9].text == QByteArrayView("Contingency");
        row.rebate = col[9].text == QByteArrayView("Rebate");
        row.refundTicked = col[10].text == QByteArrayView("Y");
        row.issuable = paiseOf(col[11]);
        row.rebateTicked = col[12].text == QByteArrayView("Y");
        row.receivable = paiseOf(col[13]);
        row.agreedValue = paiseOf(col[14]);
        row.loan = paiseOf(col[15]);
        row.advanceEmi = paiseOf(col[16]);
    }
}

// The cases, refunds and closures, of the rows read and the vouchers.
void Auditor::applyCaseVouchers()
{
    // The vouchers were read apart in parts of rising keys, or in the
    // table's order.
    if (!std::is_sorted(m_caseVouchers.begin(), m_caseVouchers.end(),
            [](const CaseVoucher& a, const CaseVoucher& b) { return a.id < b.id; }))
        std::stable_sort(m_caseVouchers.begin(), m_caseVouchers.end(),
            [](const CaseVoucher& a, const CaseVoucher& b) { return a.id < b.id; });
    for (const CaseVoucherRow& row : m_caseVoucherRows) {
        const qint64 id = row.id;
        // These rows come from a query of their own, so a row whose voucher was not read is passed
        // over.
        const Voucher* v = m_vouchers.find(id);
        if (!v)
            continue;
        if (v->kind == Kind::NewCase || v->kind == Kind::OldCase) {
            Case& k = m_cases[id];
            k.old = v->kind == Kind::OldCase;
            k.caseNo = row.caseNo;
            k.hireCharges = row.hireCharges;
            k.deposit = row.deposit;
            k.caseBalance = row.caseBalance;
            // An old case is valued at the balance it was brought in with, a new one at its agreed
            // value.
            k.value = k.old ? row.caseBalance : row.agreedValue;
            k.loan = row.loan;
            k.advanceEmi = row.advanceEmi;
            k.difference = row.difference;
            k.closed = row.closed;
            if (row.salesman > 0 && !m_accounts.contains(row.salesman))
                add(Rule::MasterNamed, QStringLiteral("case %1 names salesman %2, who does not exist")
                        .arg(id).arg(row.salesman), id, id);
        } else if (v->caseId != 0) {
            Case& k = m_cases[v->caseId];
            CaseVoucher* cv = caseVoucher(id);
            // A refund gives back either the contingency deposit or a rebate, told apart by its
            // process name. Only the first counts towards what the case has been refunded; a
            // refund of neither sort changes nothing here.
            if (v->kind == Kind::Refund) {
                if (row.contingency)
                    k.refunded += v->total;
                if (cv && row.contingency)
                    cv->depositRefund = v->total;
                if (cv && row.rebate)
                    cv->rebate = v->total;
            } else {
                // A closure can refund the deposit and grant a rebate at once, each only if
                // ticked. With 500 issuable and 200 receivable, both ticks give the hirer a
                // partyNet of -700, and the rebate tick alone gives -200.
                if (row.refundTicked)
                    k.refunded += row.issuable;
                if (cv && row.refundTicked)
                    cv->depositRefund = row.issuable;
                k.closures.append({id, dateOf(*v)});
                if (cv) {
                    cv->rebate = row.rebateTicked ? row.receivable : 0;
                    cv->partyNet = -((row.refundTicked ? row.issuable : 0) + cv->rebate);
                }
            }
        }
    }
    m_caseVoucherRows = {};
    // Each case voucher's hirer, where its case is one.
    for (CaseVoucher& cv : m_caseVouchers) {
        // Done last, when each case has its hirer. A voucher whose CaseID leads to a missing row
        // or to a voucher that is no case gets ofCase false and hirer 0, and readLines then adds
        // nothing to its posted sum.
        const Voucher* k = m_vouchers.find(cv.caseId);
        const auto it = m_cases.constFind(cv.caseId);
        cv.ofCase = k && (k->kind == Kind::NewCase || k->kind == Kind::OldCase) && it != m_cases.cend();
        cv.hirer = cv.ofCase ? it->hirer : 0;
    }
}

// Decides which vouchers get a CaseVoucher in readVouchers and which are looked up in readLines. A
// kind added here also needs its partyNet worked out in readVouchers.
bool Auditor::postsToHirer(Kind kind)
{
    switch (kind) {
    case Kind::InstallmentReceipt:
    case Kind::HPCharges:
    case Kind::ExpenseVoucher:
    case Kind::Refund:
    case Kind::CloseCase: return true;
    default: return false;
    }
}

// Binary search, so m_caseVouchers must already be in key order, as applyCaseVouchers leaves it.
// The pointer goes into the vector and is lost when the vector grows or is sorted again. Null when
// the voucher has no entry.
Auditor::CaseVoucher* Auditor::caseVoucher(qint64 id)
{
    const auto it = std::lower_bound(m_caseVouchers.begin(), m_caseVouchers.end(), id,
        [](const CaseVoucher& v, qint64 key) { return v.id < key; });
    return it != m_caseVouchers.end() && it->id == id ? &*it : nullptr;
}

void Auditor::readLines()
{
    LineSums sums;
    readLines(sums);
    joinLines(sums);
    lineBalances();
}

// A part may be read beside others: what it adds up is its own, but for the
// vouchers, the case vouchers and the cases whose lines lie on both sides of
// its bounds, to which it adds atomically.
void Auditor::readLines(LineSums& sums)
{
    // One slot for each account, by its place in m_accounts. The accounts must not change until
    // joinLines has added the slots back by the same places.
    sums.balances.assign(size_t(m_accounts.size()), 0);
    // A line is numbered by its place among all (counted before the part's
    // first where a breach names one).
    qint64 row = 0;
    std::optional<qint64> before;
    auto lineNo = [&] {
        if (!before)
            before = sums.range ? db::scalar(c, QStringLiteral("SELECT COUNT(*) FROM Tran WHERE rowid < ?"),
                                      {sums.range->first}).toLongLong()
                                : 0;
        return *before + row;
    };
    // A voucher's lines mostly lie together, and so do an account's.
    qint64 lastVid = -1;
    Voucher* v = nullptr;
    CaseVoucher* cv = nullptr;
    qint64 lastAccount = -1;
    qsizetype place = -1;
    const Account* a = nullptr;
    QByteArray lastDate;
    bool lastDateIn = false;
    const QString from = sums.range ? QStringLiteral("Tran WHERE rowid BETWEEN ? AND ?") : QStringLiteral("Tran");
    const QVariantList values = sums.range ? QVariantList{sums.range->first, sums.range->last} : QVariantList{};
    db::visitRows(c, QStringLiteral("VoucherID, AccountID, DC, Amount, Date, AccountName"), from,
        [&](const Column* col) {
        ++row;
        const qint64 vid = idOf(col[0]);
        const qint64 account = idOf(col[1]);
        const Amount amount = amountOf(col[3]);
        const qint64 p = amount.paise;
        const bool debit = col[2].text == QByteArrayView("D");
        const bool credit = col[2].text == QByteArrayView("C");
        if (vid != lastVid) {
            lastVid = vid;
            v = m_vouchers.find(vid);
            // The same test by which readVouchers creates case vouchers, so the search is spared
            // for lines that cannot have one.
            cv = v && v->caseId != 0 && postsToHirer(v->kind) ? caseVoucher(vid) : nullptr;
        }
        if (!v)
            add(Rule::LineAccount, QStringLiteral("line %1 is of voucher %2, which does not exist").arg(lineNo()).arg(vid),
                vid, 0, 0, account);
        if ((!debit && !credit) || p <= 0)
            add(Rule::LineAmount, QStringLiteral("voucher %1: line %2 of account %3 has amount %4 side \"%5\"")
                    .arg(vid).arg(lineNo()).arg(account).arg(numberOf(col[3]), 0, 'g', 17).arg(textOf(col[2])),
                vid, 0, 0, account);
        if (!amount.whole)
            add(Rule::WholePaise, QStringLiteral("voucher %1: line %2 of account %3 amount %4").arg(vid).arg(lineNo())
                    .arg(account).arg(numberOf(col[3]), 0, 'g', 17), vid, 0, 0, account);
        if (account != lastAccount) {
            lastAccount = account;
            place = m_accounts.indexOf(account);
            a = place < 0 ? nullptr : &m_accounts.at(place);
        }
        if (!a)
            add(Rule::LineAccount, QStringLiteral("voucher %1: line %2 names account %3, which does not exist")
                    .arg(vid).arg(lineNo()).arg(account), vid, 0, 0, account);
        else if (col[5].stored != Stored::Text || col[5].text != QByteArrayView(a->name))
            add(Rule::LineName, QStringLiteral("voucher %1: line %2 of account %3 carries the name \"%4\", "
                                               "the account's name is \"%5\"")
                    .arg(vid).arg(lineNo()).arg(account).arg(textOf(col[5]), QString::fromUtf8(a->name)),
                vid, 0, 0, account);
        if (lastDate.isNull() || col[4].text != QByteArrayView(lastDate)) {
            lastDate = col[4].text.toByteArray();
            lastDateIn = inBooks(col[4].text);
        }
        if (!lastDateIn)
            add(Rule::Date, QStringLiteral("voucher %1: line %2 is dated \"%3\", outside the books %4 to %5")
                    .arg(vid).arg(lineNo()).arg(textOf(col[4]), QString::fromLatin1(m_from), QString::fromLatin1(m_to)),
                vid, 0, 0, account);
        // Debit is positive, credit negative, and a line with neither side adds nothing. Each sum
        // below takes this sign or turns it round.
        const qint64 s = debit ? p : credit ? -p : 0;
        // Lines of a missing voucher are summed apart by the key they name, so that lineBalances
        // can still judge whether they balance.
        if (v)
            std::atomic_ref(v->lineSum).fetch_add(s, std::memory_order_relaxed);
        else
            sums.strays[vid] += s;
        if (a)
            sums.balances[size_t(place)] += s;
        (debit ? sums.debits : sums.credits) += (debit || credit) ? p : 0;
        // The hire charges a case has booked in the ledger.
        // (Each such case is in m_cases since the vouchers were read; the
        // lines add none, as they may be read beside the installments.)
        if (account == 26 && v) {
            // Subtracting s turns credits positive: a credit of 700 has s = -700 and raises
            // hireAtEntry by 700.
            if (v->kind == Kind::NewCase || v->kind == Kind::OldCase)
                std::atomic_ref(m_cases.find(vid)->hireAtEntry).fetch_sub(s, std::memory_order_relaxed);
            else if (v->kind == Kind::HPCharges && v->caseId != 0)
                std::atomic_ref(m_cases.find(v->caseId)->hireAtReceipt).fetch_sub(s, std::memory_order_relaxed);
        }
        // What the Contingency Deposit account holds for a case: its own
        // row's lines credit it, the vouchers that name it debit it.
        if (account == kContingencyDeposit && v) {
            if (v->kind == Kind::NewCase || v->kind == Kind::OldCase)
                std::atomic_ref(m_cases.find(vid)->depositBooked).fetch_sub(s, std::memory_order_relaxed);
            else if (cv) {
                // The end test is needed here: an expense voucher may name a case that has no
                // entry, since neither foldCaseFacts nor applyCaseVouchers creates one for it. The
                // voucher's own depositNet is kept even then.
                const auto k = m_cases.find(v->caseId);
                if (k != m_cases.end())
                    std::atomic_ref(k->depositDebited).fetch_add(s, std::memory_order_relaxed);
                std::atomic_ref(cv->depositNet).fetch_add(s, std::memory_order_relaxed);
            }
        }
        // What a case's voucher debits to the Rebate account.
        if (account == kRebateAccount && cv)
            std::atomic_ref(cv->rebateNet).fetch_add(s, std::memory_order_relaxed);
        // What a case's voucher posts to the case's hirer.
        if (cv) {
            // Tells a voucher without lines from one whose lines post nothing to the hirer; posted
            // is 0 for both.
            std::atomic_ref(cv->lined).store(true, std::memory_order_relaxed);
            // A line whose account is NULL is left out, whatever key it reads as, so it cannot
            // pass for a line of a hirer with the same key.
            if (cv->ofCase && col[1].stored != Stored::Null && account == cv->hirer)
                std::atomic_ref(cv->posted).fetch_add(debit ? p : -p, std::memory_order_relaxed);
        }
        // Account and side are packed into one number: account 26 gives 105 for debit and 106 for
        // credit. An account's two sides are thus neighbours once sorted, and no two accounts
        // share a value.
        if (v && m_doubleEntry[v->typeIndex] && (debit || credit))
            sums.sideLines.push_back({vid, account * 4 + (debit ? 1 : 2)});
    }, values);
    // Sorted here, on the thread that read them; the parts' runs are merged
    // (accountSides).
    std::sort(sums.sideLines.begin(), sums.sideLines.end());
}

// Adds without atomics, so parts are joined one after another, each when its reading is done. The
// sorted run is moved out and the part emptied, so a second join of the same part would add
// nothing.
void Auditor::joinLines(LineSums& sums)
{
    for (size_t k = 0; k < sums.balances.size(); ++k)
        m_accounts.at(qsizetype(k)).balance += sums.balances[k];
    m_debits += sums.debits;
    m_credits += sums.credits;
    // The lines of one missing voucher may lie in several parts. A sum of 500 in one and -500 in
    // another must meet here before they are judged as balanced.
    for (auto it = sums.strays.cbegin(); it != sums.strays.cend(); ++it)
        m_strays[it.key()] += it.value();
    m_sideRuns.push_back(std::move(sums.sideLines));
    sums = {};
}

// Valid only once each part is read and joined, as a voucher split between two parts looks
// unbalanced until then. A voucher without lines has the sum 0 and raises nothing here.
void Auditor::lineBalances()
{
    for (qsizetype k = 0; k < m_vouchers.size(); ++k)
        if (m_vouchers.at(k).lineSum != 0)
            add(Rule::LineBalance, QStringLiteral("voucher %1 (%2): its lines differ by %3 (debit over credit)")
                    .arg(m_vouchers.idAt(k)).arg(m_types[m_vouchers.at(k).typeIndex], money(m_vouchers.at(k).lineSum)),
                m_vouchers.idAt(k));
    // Strays that balance are passed over, as readLines has already reported each of their lines
    // for naming a missing voucher.
    for (auto it = m_strays.cbegin(); it != m_strays.cend(); ++it)
        if (it.value() != 0)
            add(Rule::LineBalance, QStringLiteral("voucher %1 (%2): its lines differ by %3 (debit over credit)")
                    .arg(it.key()).arg(QString(), money(it.value())), it.key());
}

} // namespace booksaudit::detail
