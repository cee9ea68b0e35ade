// The steps of the random clerk days across the year end: the change of
// financial year and its rerun, the next year's take-over of a running
// case, late entries of the first year, the take-over saved again, and the
// backup. The model carries the first year's closing balances into the
// next and brings each take-over to what the first year leaves unpaid.

#include "data/RandomDaysSteps.h"

#include "cases/CaseFixtures.h"
#include "cases/OldCaseFixtures.h"
#include "cases/OldCaseRecord.h"
#include "vouchers/NumberText.h"
#include "cases/ReceiptEngine.h"
#include "data/Backup.h"
#include "yearend/CasesToSettle.h"
#include "yearend/YearChange.h"

#include <QDir>
#include <QSqlQuery>

namespace randomdays {

namespace {

// The books of the first year as rows, read beside the company.
QByteArray firstYearBooks(const Days& sut)
{
    const SideBooks first(sut, 0);
    return fingerprint(first.connection);
}

// The opening balance of the account in the year the walk is in, debit
// positive: what its ledger shows the clerk.
qint64 openingNow(qint64 account)
{
    QSqlQuery q =
        db::exec(db::CompanyDatabase, QStringLiteral("SELECT IFNULL(OpBal, 0), DC FROM Account WHERE AccountID = ?"),
            {account});
    if (!q.next())
        return 0;
    return (q.value(1).toString() == QLatin1String("C") ? -1 : 1) * paiseOf(q.value(0).toDouble());
}

// The key of the case's installment of that number in the year the walk is
// in; 0 when it has none.
qint64 installmentKey(qint64 caseId, int no)
{
    return db::scalar(db::CompanyDatabase,
        QStringLiteral("SELECT InstallmentID FROM Installments WHERE VoucherID = ? AND InstallmentNo = ?"),
        {caseId, no})
        .toLongLong();
}

// A take-over as the model says the books hold it once brought to the
// first year: what that year leaves unpaid of each installment, under the
// next year's keys.
void bringToFirstYear(const Days& sut, ModelCase& t)
{
    const ModelCase* l = sut.years[0].caseOf(t.firstYearId);
    RC_ASSERT(l != nullptr);
    const TakeOverFigures f = takeOverFigures(sut.years[0], *l);
    t.installments.clear();
    for (auto it = f.unpaid.cbegin(); it != f.unpaid.cend(); ++it) {
        ModelInstallment i;
        i.no = it.key();
        i.id = installmentKey(t.id, i.no);
        i.amount = it.value();
        i.hire = f.hire.value(i.no);
        t.installments << i;
    }
    t.toBook = f.toBook;
}

// The first year's case under the take-over, and the next year's
// take-over of a first-year case.
ModelCase* takeOverOf(Days& sut, qint64 firstYearId)
{
    for (ModelCase& t : sut.years[1].cases)
        if (t.kind == CaseKind::TakenOver && t.firstYearId == firstYearId)
            return &t;
    return nullptr;
}

// What the first year carries of the hirer into the next: his opening
// there less what the next year's Old Cases of numbers of their own added
// to it.
qint64 carriedOf(const Days& sut, qint64 party)
{
    qint64 added = 0;
    for (const ModelCase& c : sut.years[1].cases)
        if (c.kind == CaseKind::Old && c.party == party)
            added += c.openingSet;
    return openingNow(party) - added;
}

// The Old Case of the first-year case as the clerk brings it from that
// year: its figures as the case was entered, its installments what the
// first year leaves unpaid (under the keys the take-over holds them by),
// its actual balance what the first year carries of the hirer, the
// difference what that holds beyond the installments.
cases::OldCaseRecord broughtFromFirstYear(const Days& sut, const ModelCase& l, const TakeOverFigures& f,
    const ModelCase* t, const QDate& date)
{
    cases::OldCaseRecord o = oldfix::record();
    const cases::CaseRecord& r = l.record;
    o.c.caseNo = l.caseNo;
    o.c.accountId = l.party;
    o.c.accountName = accountName(l.party);
    o.c.date = date;
    o.c.disbursment = r.disbursment;
    o.c.noOfInstallments = r.noOfInstallments;
    o.c.hireCharges = r.hireCharges;
    o.c.interestRate = r.interestRate;
    o.c.agreedValue = r.agreedValue;
    o.c.installmentFirst = r.installmentFirst;
    o.c.installmentRest = r.installmentRest;
    o.c.installmentDueDate = r.installmentDueDate;
    o.c.expiryDate = r.expiryDate;
    o.c.calculationMethod = r.calculationMethod;
    // What the books hold still of the deposit.
    o.c.contingencyDeposit = rupees(std::max<qint64>(0, l.depositHeld - sut.years[0].refunded(l.id)));
    o.c.installments.clear();
    qint64 pending = 0;
    for (auto it = f.unpaid.cbegin(); it != f.unpaid.cend(); ++it) {
        cases::InstallmentRow row;
        for (const cases::InstallmentRow& planned : r.installments)
            if (int(planned.installmentNo) == it.key())
                row = planned;
        row.installmentNo = it.key();
        row.installmentAmt = rupees(it.value());
        row.hireChargesAmt = rupees(f.hire.value(it.key()));
        row.installmentId = 0;
        if (t)
            for (const ModelInstallment& i : t->installments)
                if (i.no == it.key())
                    row.installmentId = i.id;
        pending += it.value();
        o.c.installments << row;
    }
    const qint64 actual = carriedOf(sut, l.party);
    const qint64 difference = actual - pending;
    o.caseBalance = rupees(pending);
    o.caseDC = QStringLiteral("D");
    o.actualBalance = rupees(std::llabs(actual));
    o.actualDC = actual < 0 ? QStringLiteral("C") : QStringLiteral("D");
    o.differenceAmt = rupees(std::llabs(difference));
    o.differenceDC = difference < 0 ? QStringLiteral("C") : QStringLiteral("D");
    o.balanceInstallments = o.c.installments.size();
    return o;
}

// Walks in the first year for the length of a step, and back.
struct InFirstYear {
    explicit InFirstYear(Days& s)
        : sut(s), was(s.in)
    {
        if (was != 0)
            enterYear(sut, 0);
    }
    ~InFirstYear()
    {
        if (was != 0 && std::uncaught_exceptions() == 0)
            enterYear(sut, was);
    }
    Days& sut;
    int was;
};

struct InNextYear {
    explicit InNextYear(Days& s)
        : sut(s), was(s.in)
    {
        if (was != 1)
            enterYear(sut, 1);
    }
    ~InNextYear()
    {
        if (was != 1 && std::uncaught_exceptions() == 0) {
            enterYear(sut, was);
            sut.changesSeen = db::scalar(db::CompanyDatabase, QStringLiteral("SELECT total_changes()")).toLongLong();
        }
    }
    Days& sut;
    int was;
};

} // namespace

// The Change Financial Year window, the company closed: the first run makes
// the next year a company of its own (masters, carried balances); every run
// after brings its opening balances and the running cases taken over there
// up to what the first year's books say now. The first year is only read.
// The walk then goes on in either year: entries keyed late in the first
// year, or the next year's own.
void changeFinancialYear(Days& sut, bool intoNextYear)
{
    const QString first = sut.company->folder();
    if (!sut.firstGrant)
        sut.firstGrant = testing::grantFor(first);
    db::close(db::CompanyDatabase);
    const QByteArray before = firstYearBooks(sut);
    const QDate start = kFirstYearStart.addYears(1);
    const QDate end = start.addYears(1).addDays(-1);
    yearchange::Result r;
    const bool firstRun = sut.nextYear.isEmpty();
    if (firstRun) {
        r = yearchange::changeYear(*sut.firstGrant, first, start, end);
        if (r.status != yearchange::Status::Changed)
            RC_FAIL("the year change failed: status " + std::to_string(int(r.status)) + ", "
                + std::to_string(r.errorNumber) + " " + r.errorText.toStdString() + " "
                + r.nullRecords.join(QStringLiteral(", ")).toStdString());
        sut.nextYear = r.folder;
        sut.nextGrant = testing::grantFor(r.folder);
        sut.years[1] = nextYearOf(sut.years[0], sut.carry);
        ++tally().saved[QStringLiteral("year change")];
    } else {
        r = yearchange::changeYear(*sut.firstGrant, first, start, end, {}, sut.nextGrant);
        if (r.status != yearchange::Status::OpeningsUpdated)
            RC_FAIL("the year change again failed: " + std::to_string(int(r.status)) + " "
                + std::to_string(r.errorNumber) + " " + r.errorText.toStdString());
        carryAgain(sut.years[0], sut.years[1], sut.carry);
        ++tally().saved[QStringLiteral("year change again")];
    }
    tally().saved[QStringLiteral("year change: running cases carried")] += int(r.casesCarried.size());
    tally().saved[QStringLiteral("year change: running cases to check")] += int(r.casesToCheck.size());
    RC_LOG() << "  " << r.moves.size() << " openings moved, " << r.casesCarried.size() << " cases carried, "
             << r.casesToCheck.size() << " to check\n";
    if (firstYearBooks(sut) != before)
        RC_FAIL("the year change wrote into the year it carried");
    enterYear(sut, 1);
    // The article and papers of the cases are not carried: the clerk
    // keys them in the new year as in the first.
    if (firstRun) {
        db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO Article (ArticleID, ArticleName) VALUES (?, ?)"),
            {casefix::kArticle, QStringLiteral("Tractor")});
        for (int i = 1; i <= 3; ++i)
            db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO Paper (PaperID, PaperName) VALUES (?, ?)"),
                {i, QStringList{QStringLiteral("Ration Card"), QStringLiteral("Photo"),
                        QStringLiteral("Affidavit")}.at(i - 1)});
    }
    // Each take-over is brought to what the first year leaves unpaid, or
    // listed for the clerk and left as it is.
    for (ModelCase& t : sut.years[1].cases) {
        if (t.kind != CaseKind::TakenOver)
            continue;
        t.listed = casestosettle::reasonOf(db::CompanyDatabase, t.id).has_value();
        if (!t.listed)
            bringToFirstYear(sut, t);
    }
    sut.carriedBehind = false;
    judge(sut);
    if (!intoNextYear)
        enterYear(sut, 0);
    sut.changesSeen = db::scalar(db::CompanyDatabase, QStringLiteral("SELECT total_changes()")).toLongLong();
}

void ChangeFinancialYear::show(std::ostream& os) const
{
    os << "ChangeFinancialYear(then in the " << (intoNextYear ? "next" : "first") << " year)";
}

void ChangeFinancialYear::act(Days& sut) const
{
    changeFinancialYear(sut, intoNextYear);
}

void RerunYearChange::show(std::ostream& os) const
{
    os << "RerunYearChange()";
}

void RerunYearChange::act(Days& sut) const
{
    if (!sut.nextYear.isEmpty())
        changeFinancialYear(sut, sut.inNextYear());
}

void bringNextYearUpToDate(Days& sut)
{
    if (!sut.carriedBehind || !sut.firstGrant || !sut.nextGrant)
        return;
    RC_LOG() << "ChangeFinancialYear(at the day's end)\n";
    roadSoFar() += "ChangeFinancialYear(at the day's end)\n";
    changeFinancialYear(sut, sut.inNextYear());
    judge(sut);
}

void TakeOverCase::show(std::ostream& os) const
{
    os << "TakeOverCase(case " << k << " day=" << day << (besideOwn ? " beside an Old Case of its own" : "") << ")";
}

void TakeOverCase::act(Days& sut) const
{
    if (sut.nextYear.isEmpty())
        return;
    // The first year's running cases not taken over yet (of a hirer the
    // next year has entered no running case of books kept before for).
    QList<const ModelCase*> running;
    for (const ModelCase& c : sut.years[0].cases) {
        if (c.closed)
            continue;
        bool taken = false;
        for (const ModelCase& n : sut.years[1].cases)
            taken = taken || (n.caseNo == c.caseNo && n.party == c.party);
        if (!taken)
            running << &c;
    }
    if (running.isEmpty())
        return;
    const ModelCase& l = *running.at(k % running.size());
    const TakeOverFigures f = takeOverFigures(sut.years[0], l);
    if (f.unpaid.isEmpty())
        return;
    // A clerk of the next year takes it over while the walk is in the
    // first year too.
    const InNextYear next(sut);
    if (besideOwn)
        oldCaseOfItsOwn(sut, l.party, kYearStart.addDays(day));
    // The clerk keys the case and presses Calculate: the window fills the
    // take-over from the first year, which must be what the model says that
    // year leaves unpaid of each installment (a part-paid one at what is
    // left of it, a plan of an earlier build as it stands).
    cases::OldCaseRecord o = broughtFromFirstYear(sut, l, f, nullptr, kYearStart.addDays(day));
    const std::optional<cases::TakeOverFill> fill = cases::FillTakeOver(o.c.accountId, o.c.caseNo, {});
    RC_ASSERT(fill.has_value());
    o.c.installments = cases::TickedInstallments(fill->rows);
    RC_ASSERT(o.c.installments.size() == f.unpaid.size());
    for (const cases::InstallmentRow& row : o.c.installments)
        RC_ASSERT(paiseOf(row.installmentAmt) == f.unpaid.value(int(row.installmentNo), -1));
    // Its actual balance what the first year carries of the hirer, whatever
    // Old Cases of numbers of their own added to his opening here.
    RC_ASSERT((fill->actualDC == QLatin1String("C") ? -1 : 1) * paiseOf(fill->actualBalance) == carriedOf(sut, l.party));
    o.c.contingencyDeposit = vouchers::NumericValue(fill->boxes.contingencyDeposit);
    o.c.calculationMethod = fill->flat ? QStringLiteral("Flat") : QStringLiteral("IRR");
    o.caseBalance = fill->caseBalance;
    o.caseDC = fill->caseDC;
    o.actualBalance = fill->actualBalance;
    o.actualDC = fill->actualDC;
    o.differenceAmt = fill->differenceAmt;
    o.differenceDC = fill->differenceDC;
    if (const auto refusal = cases::CheckOldCase(o)) {
        countRefused("running case taken over: the window refused", refusal->text);
        RC_LOG() << "  the window refused: " << refusal->text.toStdString() << "\n";
        return;
    }
    cases::SaveResult saved;
    if (!attempt(sut, sut.carry.behind ? "running case taken over before the change ran again" : "running case taken over",
            [&] { saved = cases::SaveOldCase(o, true); }))
        return;
    ModelCase t;
    t.id = saved.voucherId;
    t.caseNo = saved.caseNo;
    t.party = l.party;
    t.date = o.c.date;
    t.kind = CaseKind::TakenOver;
    t.atReceipt = l.atReceipt;
    t.hire = l.hire;
    // What it records of the deposit: what the first year's books hold of
    // it (its refunds there count in the bounds of both years).
    t.recordedDeposit = paiseOf(o.c.contingencyDeposit);
    t.depositHeld = t.recordedDeposit;
    t.firstYearId = l.id;
    t.record = o.c;
    bringToFirstYear(sut, t);
    sut.years[1].cases << t;
    // The roads the take-over walked, counted.
    for (const ModelInstallment& i : l.installments)
        if (f.unpaid.contains(i.no) && f.unpaid.value(i.no) < i.amount) {
            ++tally().saved[QStringLiteral("running case taken over: an installment part-paid")];
            break;
        }
    if (l.earlierPlan && !l.installments.isEmpty() && f.unpaid.contains(l.installments.last().no))
        ++tally().saved[QStringLiteral("running case taken over: a plan stored as earlier builds stored it")];
    for (const ModelCase& n : sut.years[1].cases)
        if (n.kind == CaseKind::Old && n.party == l.party) {
            ++tally().saved[QStringLiteral("running case taken over beside an Old Case of a number of its own")];
            break;
        }
}

void LateEntry::show(std::ostream& os) const
{
    static const char* kinds[] = {"receipt", "refund", "rebate", "charge", "receipt deleted"};
    os << "LateEntry(" << kinds[kind] << " case " << k;
    if (kind == 0) {
        os << " ";
        showReceipt(os, receipt);
    } else if (kind == 1 || kind == 2) {
        os << (refund.wholeDeposit ? " what is left" : "") << " day=case+" << refund.day
           << " amount=" << text(refund.paise).toStdString();
    } else if (kind == 3) {
        os << " inst " << charge.installment << " day=" << (charge.caseDated ? "case+" : "") << charge.day
           << " penal=" << text(charge.penal).toStdString() << " bounce=" << text(charge.bounce).toStdString();
    }
    os << ")";
}

void LateEntry::act(Days& sut) const
{
    if (sut.nextYear.isEmpty())
        return;
    const InFirstYear first(sut);
    ModelYear& m = sut.model();
    // A case the next year took over, where there is one.
    QList<ModelCase*> cases;
    for (ModelCase& c : m.cases)
        if (takeOverOf(sut, c.id))
            cases << &c;
    if (cases.isEmpty())
        for (ModelCase& c : m.cases)
            cases << &c;
    if (cases.isEmpty())
        return;
    ModelCase& c = *cases.at(k % cases.size());
    switch (kind) {
    case 0: receiptOn(sut, c, receipt); break;
    case 1:
    case 2: {
        RefundInputs in = refund;
        in.rebate = kind == 2;
        refundOn(sut, c, in);
        break;
    }
    case 3: chargeOn(sut, c, c, charge); break;
    default: {
        QList<qint64> ids;
        for (auto it = m.vouchers.cbegin(); it != m.vouchers.cend(); ++it)
            if (it.value().type == receipts::kInstallmentReceipt && it.value().caseId == c.id)
                ids << it.key();
        if (!ids.isEmpty())
            deleteReceipt(sut, ids.at(k % ids.size()));
    }
    }
    judge(sut);
}

void CaseOfTheOtherYear::show(std::ostream& os) const
{
    os << "CaseOfTheOtherYear(" << (inFirstYear ? "first year" : "next year") << ", case " << k << " day=" << day
       << ")";
}

void CaseOfTheOtherYear::act(Days& sut) const
{
    if (sut.nextYear.isEmpty())
        return;
    cases::OldCaseRecord o = oldfix::record();
    QString why;
    if (!inFirstYear) {
        // A first-year case still running, under another hirer here.
        QList<const ModelCase*> running;
        for (const ModelCase& c : sut.years[0].cases)
            if (!c.closed && !c.caseNo.isEmpty())
                running << &c;
        if (running.isEmpty())
            return;
        const ModelCase& c = *running.at(k % running.size());
        const InNextYear next(sut);
        o.c.caseNo = c.caseNo;
        o.c.accountId = otherParty(c.party);
        o.c.accountName = accountName(o.c.accountId);
        o.c.date = kYearStart.addDays(day);
        why = QStringLiteral("case %1 runs in the first year under another hirer").arg(c.caseNo);
        attempt(sut, "case under a running number of the first year", [&] { cases::SaveOldCase(o, true); }, why);
        return;
    }
    // A case the next year has taken over (or keyed as its own running case).
    QList<const ModelCase*> taken;
    for (const ModelCase& t : sut.years[1].cases)
        if ((t.kind == CaseKind::Old || t.kind == CaseKind::TakenOver) && !t.caseNo.isEmpty())
            taken << &t;
    if (taken.isEmpty())
        return;
    const ModelCase& t = *taken.at(k % taken.size());
    const QString name = t.record.accountName;
    const InFirstYear first(sut);
    // The hirer under the same key in the first year.
    if (accountName(t.party) != name)
        return;
    o.c.caseNo = t.caseNo;
    o.c.accountId = t.party;
    o.c.accountName = name;
    o.c.date = kYearStart.addDays(day);
    why = QStringLiteral("the next year holds case %1 of this hirer already").arg(t.caseNo);
    attempt(sut, "case the next year took over keyed in the first year", [&] { cases::SaveOldCase(o, true); }, why);
}

void OldCaseAgain::show(std::ostream& os) const
{
    os << "OldCaseAgain(case " << k << (asTheClerkWouldBringIt ? " as the clerk would bring it" : " as it stands")
       << ")";
}

void OldCaseAgain::act(Days& sut) const
{
    if (sut.nextYear.isEmpty() || !walks(Road::OldCaseSavedAgain))
        return;
    QList<ModelCase*> taken;
    for (ModelCase& t : sut.years[1].cases)
        if (t.kind == CaseKind::TakenOver)
            taken << &t;
    if (taken.isEmpty())
        return;
    ModelCase& t = *taken.at(k % taken.size());
    const ModelCase* l = sut.years[0].caseOf(t.firstYearId);
    RC_ASSERT(l != nullptr);
    const InNextYear next(sut);
    const auto stored = cases::LoadOldCase(t.id);
    RC_ASSERT(stored.has_value());
    cases::OldCaseRecord o = *stored;
    const TakeOverFigures f = takeOverFigures(sut.years[0], *l);
    if (asTheClerkWouldBringIt) {
        // A case listed for the clerk: the next year's receipts of
        // installments the first year has received on since go first, as
        // the refusal names them.
        if (t.listed) {
            QList<qint64> receipts;
            for (const ModelInstallment& i : t.installments) {
                if (f.unpaid.value(i.no) == i.amount)
                    continue;
                for (auto it = sut.years[1].vouchers.cbegin(); it != sut.years[1].vouchers.cend(); ++it)
                    if (it.value().taken.contains(i.id) && !receipts.contains(it.key()))
                        receipts << it.key();
            }
            for (qint64 id : receipts)
                deleteReceipt(sut, id);
        }
        const cases::OldCaseRecord brought = broughtFromFirstYear(sut, *l, f, &t, o.c.date);
        o.c.installments = brought.c.installments;
        o.c.contingencyDeposit = brought.c.contingencyDeposit;
        o.caseBalance = brought.caseBalance;
        o.caseDC = brought.caseDC;
        o.actualBalance = brought.actualBalance;
        o.actualDC = brought.actualDC;
        o.differenceAmt = brought.differenceAmt;
        o.differenceDC = brought.differenceDC;
        o.balanceInstallments = brought.balanceInstallments;
    }
    if (const auto refusal = cases::CheckOldCase(o)) {
        countRefused("old case saved again: the window refused", refusal->text);
        RC_LOG() << "  the window refused: " << refusal->text.toStdString() << "\n";
        return;
    }
    if (!attempt(sut, asTheClerkWouldBringIt ? "old case brought from the year before" : "old case saved as it stands",
            [&] { cases::SaveOldCase(o, true); }))
        return;
    // Saved, it is the clerk's: no longer listed, holding what was saved.
    t.listed = false;
    if (asTheClerkWouldBringIt)
        bringToFirstYear(sut, t);
}

// Company > Backup and Company > Restore, the company closed: the backup of
// the year the walk is in restored over it gives the very same books, and
// the walk goes on.
void BackupAndRestore::show(std::ostream& os) const
{
    os << "BackupAndRestore()";
}

void BackupAndRestore::act(Days& sut) const
{
    std::optional<companyaccess::Grant>& grant = sut.inNextYear() ? sut.nextGrant : sut.firstGrant;
    if (!grant)
        grant = testing::grantFor(sut.folder());
    const QByteArray before = fingerprint();
    db::close(db::CompanyDatabase);
    const QString folder = sut.company->path(QStringLiteral("Backups"));
    QDir().mkpath(folder);
    const QString file = backup::backupFileName(folder, QStringLiteral("1"), QStringLiteral("Star Finance"));
    std::string failure;
    try {
        backup::backupCompany(*grant, sut.folder(), file);
        backup::restoreCompany(*grant, file, sut.folder());
        ++tally().saved[QStringLiteral("backup and restore")];
    } catch (const std::exception& e) {
        failure = e.what();
    }
    openYear(sut);
    sut.changesSeen = db::scalar(db::CompanyDatabase, QStringLiteral("SELECT total_changes()")).toLongLong();
    if (!failure.empty())
        RC_FAIL("the backup and restore failed: " + failure);
    if (fingerprint() != before)
        RC_FAIL("the books restored are not the books backed up");
}

} // namespace randomdays
