// The steps of the random clerk days on cases and their vouchers: what each
// saves, what the model says it must refuse, and what it then holds.

#include "data/RandomDaysSteps.h"

#include "data/LoadedRecord.h"

#include "cases/CaseClosure.h"
#include "cases/CaseFixtures.h"
#include "common/PlanFixture.h"
#include "cases/CaseRecord.h"
#include "cases/CaseVoucherEntry.h"
#include "cases/FinanceCalculation.h"
#include "cases/OldCaseFixtures.h"
#include "cases/OverdueExpenses.h"
#include "cases/ReceiptEngine.h"
#include "cases/Refunds.h"
#include "platform/Amounts.h"
#include "vouchers/ExpenseVouchers.h"
#include "vouchers/VoucherNumbering.h"

#include <QSqlQuery>

#include <algorithm>

namespace randomdays {

namespace {

// The number a case voucher's window proposes; empty when the series is
// full (the clerk types one) or the scheme proposes none.
QString proposal(const QString& type)
{
    try {
        const auto n = casevouchers::ProposeNumber(type);
        return n ? QString::number(*n) : QString();
    } catch (const numbering::NumberOutOfRange&) {
        return {};
    }
}

qint64 typedNumber(const QString& box)
{
    // A blank box becomes 0, and so does text that is no number, since toLongLong() gives 0 when
    // it fails. The steps hand the result to expectedNumber() as the number typed.
    return box.isEmpty() ? 0 : box.toLongLong();
}

// The date of the case's latest voucher (the case's own when it has none).
QDate latestOfCase(qint64 caseId)
{
    // The dates are ISO text, so the greatest text is the latest day, and substr() drops a time of
    // day if one is stored. The case's own row is matched by VoucherID, which gives a case without
    // vouchers its own date. No row at all gives an invalid date.
    return QDate::fromString(db::scalar(db::CompanyDatabase,
        QStringLiteral("SELECT substr(MAX(Date), 1, 10) FROM Voucher WHERE CaseID = ? OR VoucherID = ?"),
        {caseId, caseId}).toString(), Qt::ISODate);
}

// The first reason of several.
Verdict firstOf(std::initializer_list<Verdict> verdicts)
{
    // The road and the reason are picked separately and may come from different verdicts. A closed
    // case whose refund also breaks the bound over both years comes out with the closing as its
    // reason and BoundsOverBothYears as its road. The order of the list therefore decides which
    // text a failure shows.
    Verdict out;
    for (const Verdict& v : verdicts) {
        if (v.road && !out.road)
            out.road = v.road;
        if (v.refuse && !out.refuse)
            out.refuse = v.refuse;
    }
    return out;
}

Verdict refuse(const QString& why, std::optional<Road> road = std::nullopt)
{
    // The road's name goes into the text, as in "[road closed-case-deletes]", so that a failing
    // walk shows the very word QUILLARY_RANDOMDAYS_OFF takes to keep off it.
    if (road)
        return Verdict{why + QStringLiteral(" [road %1]").arg(QLatin1String(roadName(*road))), road};
    return Verdict{why, road};
}

// The case the year before of a case taken over.
const ModelCase* firstYearCase(const Days& sut, const ModelCase& c)
{
    return c.kind == CaseKind::TakenOver ? sut.years[0].caseOf(c.firstYearId) : nullptr;
}

// The next year's case that took this first-year case over.
const ModelCase* takenOverIn(const Days& sut, const ModelCase& c)
{
    // Null before the year change and while the walk is in the next year, so callers get a case
    // here just for a first-year case that was carried on. The pointer leads into the next year's
    // list of cases and does not outlive a change of that list.
    if (sut.nextYear.isEmpty() || sut.inNextYear())
        return nullptr;
    for (const ModelCase& t : sut.years[1].cases)
        if (t.kind == CaseKind::TakenOver && t.firstYearId == c.id)
            return &t;
    return nullptr;
}

// The opening entries of a new case on the followed accounts, as the
// posting setting of the case books them: at entry the hirer owes the
// agreed value (loan, hire charges and deposit) with the charges, and the
// hire charges and the deposit are credited; at receipt he owes the loan
// and the charges, and his receipts book the hire charges.
QMap<qint64, qint64> caseEntries(const cases::CaseRecord& r, bool atReceipt)
{
    // Amounts are in paise, debits positive. With a loan of 10000, hire charges of 2000, a deposit
    // of 500 and charges of 300, entry booking gives the hirer +12800 (12500 agreed and 300), the
    // paying account -10000, hire income -2000 and the deposit -500. Booking at receipt gives
    // +10300 and -10000. The credit of the charges is not among these lines.
    QMap<qint64, qint64> l;
    const qint64 charges = paiseOf(r.fileCharges) + paiseOf(r.fos) + paiseOf(r.insurancePrepaid);
    if (!atReceipt) {
        l[r.accountId] += paiseOf(r.agreedValue) + charges;
        l[r.accountId1] -= paiseOf(r.disbursment);
        l[kHireIncome] -= paiseOf(r.hireCharges);
        l[kDepositAccount] -= paiseOf(r.contingencyDeposit);
    } else {
        l[r.accountId] += paiseOf(r.disbursment) + charges;
        l[r.accountId1] -= paiseOf(r.disbursment);
    }
    // An account whose entries come to nothing is left out of the map rather than held at 0, as is
    // an account the model does not follow.
    l.removeIf([](const auto& it) { return !followed(it.key()) || it.value() == 0; });
    return l;
}

// The installments of a case just saved, under the keys the save gave
// them, in their order.
QList<ModelInstallment> savedInstallments(qint64 caseId, const QList<cases::InstallmentRow>& rows)
{
    QList<ModelInstallment> out;
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT InstallmentID, InstallmentNo FROM Installments WHERE VoucherID = ? ORDER BY InstallmentNo"),
        {caseId});
    // The save hands out the keys, so they are read back and matched to the plan's rows by
    // installment number. The number is read as a double first, so that 3 and 3.0 both find row 3.
    // A row whose number the books do not hold gets key 0.
    QMap<int, qint64> keys;
    while (q.next())
        keys.insert(int(q.value(1).toDouble()), q.value(0).toLongLong());
    for (const cases::InstallmentRow& row : rows) {
        ModelInstallment i;
        i.no = int(row.installmentNo);
        i.id = keys.value(i.no);
        i.amount = paiseOf(row.installmentAmt);
        i.hire = paiseOf(row.hireChargesAmt);
        out << i;
    }
    return out;
}

// The number of a new case: the one proposed, but once the year is changed
// a number of its own in both years, as the clerk keeps one series of case
// numbers over the years (a case of the first year's number and hirer in
// the next is its take-over).
QString caseNumber(const Days& sut)
{
    // Starts from the proposal and is raised above the numbers both models hold. With a proposal
    // of 4, first-year cases up to 6 and next-year cases up to 3, the result is 7. A case number
    // that is not numeric counts as 0 here and raises nothing beyond 1.
    qint64 number = cases::ProposeCaseNumber();
    if (!sut.nextYear.isEmpty())
        for (const ModelYear& y : sut.years)
            for (const ModelCase& c : y.cases)
                number = std::max(number, c.caseNo.toLongLong() + 1);
    return QString::number(number);
}

} // namespace

QString accountName(qint64 id)
{
    return casevouchers::StoredAccountName(id).value_or(QString());
}

ModelCase* pickCase(ModelYear& m, int k)
{
    if (m.cases.isEmpty())
        return nullptr;
    // The remainder maps a random k onto the cases there are: with 3 cases, k = 7 picks index 1.
    // The pointer leads into m.cases, so it must not be used after a case has been appended.
    return &m.cases[k % m.cases.size()];
}

qint64 otherParty(qint64 party)
{
    // Swaps between the two hirers of the walk. An account that is neither of them gives kParty.
    return party == casefix::kParty ? casefix::kOtherParty : casefix::kParty;
}

// The rule that new and modified vouchers of a case share. Neither refusal carries a road, so no
// switch belongs to it. A closed case is reported as closed even when it is listed too.
Verdict caseVoucherVerdict(const Days& sut, const ModelCase& c)
{
    Q_UNUSED(sut);
    if (c.closed)
        return refuse(QStringLiteral("case %1 is closed").arg(c.caseNo));
    if (c.listed)
        return refuse(QStringLiteral("the year change listed Old Case %1 for the clerk").arg(c.caseNo));
    return {};
}

// Bounds a refund by the deposit and a rebate by the hire charges, less what was given before.
// exceptVoucher is the voucher being modified, whose old amount must not count against its new
// one; a new voucher passes 0. An amount equal to what is left is allowed.
Verdict refundVerdict(const Days& sut, const ModelCase& c, bool rebate, qint64 amount, qint64 exceptVoucher)
{
    const ModelYear& m = sut.years[sut.in];
    const qint64 given = rebate ? m.rebated(c.id, exceptVoucher) : m.refunded(c.id, exceptVoucher);
    // A case and its take-over: both years together, as each stands now.
    const ModelCase* l = firstYearCase(sut, c);
    const ModelCase* t = takenOverIn(sut, c);
    if (l || t) {
        // The limit comes from the first year's case whichever year the walk is in, and what the
        // other year gave is taken off it together with this year's. With a deposit of 500, 200
        // refunded in the first year and 100 in the next, 200 is left.
        const ModelCase& first = l ? *l : c;
        const qint64 other = l ? (rebate ? sut.years[0].rebated(l->id) : sut.years[0].refunded(l->id))
                               : (rebate ? sut.years[1].rebated(t->id) : sut.years[1].refunded(t->id));
        const qint64 left = (rebate ? first.hire : first.depositHeld) - other - given;
        if (amount <= left)
            return {};
        // Within what this year alone leaves, it is the other year's part
        // that must refuse it.
        const qint64 alone = (rebate ? first.hire : (l ? c.recordedDeposit : c.depositHeld)) - given;
        // The road is named when this year's figures alone would have let the amount through. In a
        // next year that has refunded 100 of a deposit of 500, after 200 in the first, a refund of
        // 250 is refused with the road, since this year alone leaves 400. One of 450 breaks this
        // year's own bound and is refused without it.
        return refuse(QStringLiteral("case %1 has %2 left to %3 over both years")
                          .arg(c.caseNo, text(left), rebate ? QStringLiteral("rebate") : QStringLiteral("refund")),
            amount <= alone ? std::optional<Road>(Road::BoundsOverBothYears) : std::nullopt);
    }
    const qint64 left = (rebate ? c.hire : c.depositHeld) - given;
    if (amount <= left)
        return {};
    // The deposit a case records but whose entries booked none.
    const bool unbooked = !rebate && amount <= c.recordedDeposit - given;
    // A case booked at receipt holds 0 of its deposit even if it records 500. A refund of 300 is
    // then refused under DepositAtReceipt, because the recorded deposit would cover it, while one
    // of 600 is refused without a road.
    return refuse(QStringLiteral("case %1 has %2 left to %3 (the books hold %4 of its deposit)")
                      .arg(c.caseNo, text(left), rebate ? QStringLiteral("rebate") : QStringLiteral("refund"),
                          text(c.depositHeld)),
        unbooked ? std::optional<Road>(Road::DepositAtReceipt) : std::nullopt);
}

Verdict chargeVerdict(const Days& sut, const ModelCase& c, int installmentNo, qint64 exceptVoucher)
{
    const ModelYear& m = sut.years[sut.in];
    // An installment bears one expense voucher. A modification passes its own voucher's key, so
    // that the charge it already makes does not refuse it.
    if (m.charged(c.id, installmentNo, exceptVoucher))
        return refuse(QStringLiteral("installment %1 of case %2 is charged already").arg(installmentNo).arg(c.caseNo));
    const ModelCase* l = firstYearCase(sut, c);
    const ModelCase* t = takenOverIn(sut, c);
    // The other year is asked by installment number, with that year's own case key. Just this
    // second refusal carries the road; a charge found in the walk's own year is refused plainly.
    if ((l && sut.years[0].charged(l->id, installmentNo)) || (t && sut.years[1].charged(t->id, installmentNo)))
        return refuse(QStringLiteral("installment %1 of case %2 was charged in the other year")
                          .arg(installmentNo)
                          .arg(c.caseNo),
            Road::BoundsOverBothYears);
    return {};
}

// Deleting has a narrower rule than saving: a closed case bars it, but being listed by the year
// change does not. The deletion of a closing does not come through here, since it is what opens
// the case again.
Verdict deleteVerdict(const Days& sut, const ModelCase& c)
{
    Q_UNUSED(sut);
    if (c.closed)
        return refuse(QStringLiteral("case %1 is closed: a voucher of it goes only with its closing").arg(c.caseNo),
            Road::ClosedCaseDeletes);
    return {};
}

// ---------------------------------------------------------------------------
// New Case
// ---------------------------------------------------------------------------

void NewCase::show(std::ostream& os) const
{
    os << "NewCase(" << (effective ? "effective" : "flat") << " loan=" << text(loan).toStdString()
       << " n=" << installments << " rate=" << rate << " deposit=" << deposit << " charges=" << charges
       << " party=" << (otherParty ? "Gita" : "Ramesh") << " day=" << day << " firstDue=+" << firstDue
       << (earlierPlan ? " earlier plan" : "") << ")";
}

// Goes the way of the case window: work out the plan, fill the record from it, run the window's
// check, save, and then enter the case in the model. A refusal on the way ends the step with the
// model untouched, so the model never holds a case the books lack.
void NewCase::act(Days& sut) const
{
    cases::CaseRecord r = casefix::fullCase();
    r.caseNo = caseNumber(sut);
    r.date = kYearStart.addDays(day);
    if (otherParty)
        r.accountId = casefix::kOtherParty, r.accountName = QStringLiteral("Gita Devi");
    // caseEntries() reckons no advance, so the fixture's case is entered without one. An advance
    // left in would book amounts the model does not expect.
    r.advance = false;
    r.advanceReceipt = 0;
    r.advanceEMI = 0;
    if (!charges)
        r.fileCharges = 0, r.fos = 0, r.insurancePrepaid = 0;
    cases::PlanBoxes in;
    in.method = effective ? cases::CalculationMethod::EffectiveRate : cases::CalculationMethod::Flat;
    in.loanAmount = rupees(loan);
    in.installments = installments;
    in.interestRate = rate;
    // The deposit is a twentieth of the loan: a loan of 1000000 paise gives 50000, which is 500
    // rupees.
    in.contingency = deposit ? rupees(loan / 20) : 0;
    in.firstDueDate = r.date.addDays(firstDue);
    const cases::PlanCalculation plan = cases::CalculateInstallmentPlan(in);
    if (plan.refusal || !plan.scheduleBuilt) {
        RC_LOG() << "  the plan was refused\n";
        return;
    }
    r.calculationMethod = effective ? QStringLiteral("IRR") : QStringLiteral("Flat");
    // From here the figures come from the boxes the calculation filled, not from the inputs, so
    // that the record agrees with the schedule built from the same boxes.
    r.disbursment = plan.boxes.loanAmount;
    r.noOfInstallments = installments;
    r.interestRate = plan.boxes.interestRate;
    r.hireCharges = plan.boxes.hireCharges;
    r.contingencyDeposit = plan.boxes.contingency;
    r.agreedValue = plan.boxes.agreedValue;
    r.installmentFirst = plan.boxes.firstInstallment;
    r.installmentRest = plan.boxes.restInstallment;
    r.installmentDueDate = in.firstDueDate;
    r.expiryDate = plan.expiryDate;
    r.loanAmount = r.disbursment;
    r.installments = testing::installmentRowsOf(plan.schedule);
    bool storedAsEarlier = false;
    // Puts the regular amount on the last installment and lets its capital part absorb the
    // difference. With a rest installment of 1000 and a last one of 998.50 holding 80 of hire
    // charges and 50 of deposit, the last becomes 1000 and its capital 870. The flag is set just
    // when the amount really changed, so a plan whose last installment was regular already counts
    // as an ordinary one.
    if (earlierPlan && r.installments.size() > 1) {
        cases::InstallmentRow& last = r.installments.last();
        storedAsEarlier = paiseOf(last.installmentAmt) != paiseOf(r.installmentRest);
        last.installmentAmt = r.installmentRest;
        last.capitalAmt = amounts::Rounded(last.installmentAmt - last.hireChargesAmt - last.contingencyAmt);
    }
    r.costOfVehicle = r.disbursment + r.initialHire;
    // The window's own check comes before the save. Its refusal is counted but is no failure, as
    // random inputs may well make a case it does not take.
    if (const auto refusal = cases::CheckCase(r, cases::PlanTotalsOf(r.installments))) {
        countRefused("new case: the window refused", refusal->text);
        RC_LOG() << "  the window refused: " << refusal->text.toStdString() << "\n";
        return;
    }
    cases::SaveResult saved;
    // No reason to refuse is given, so either outcome is accepted here. The walk fails just when a
    // refused save has changed the books.
    if (!attempt(sut, "new case", [&] { saved = cases::SaveNewCase(r); }))
        return;
    ModelYear& m = sut.model();
    ModelCase c;
    c.id = saved.voucherId;
    c.caseNo = saved.caseNo;
    c.party = r.accountId;
    c.date = r.date;
    c.kind = CaseKind::New;
    c.earlierPlan = storedAsEarlier;
    // The case keeps the booking basis its year had when it was saved. ModifyCase rebuilds the
    // entries from this copy, not from the year's setting.
    c.atReceipt = m.atReceipt;
    c.hire = paiseOf(r.hireCharges);
    c.toBook = c.hire;
    c.recordedDeposit = paiseOf(r.contingencyDeposit);
    // Follows caseEntries(), which credits the deposit account at entry but not for a case booked
    // at receipt. refundVerdict() measures contingency refunds against this figure.
    c.depositHeld = c.atReceipt ? 0 : c.recordedDeposit;
    c.record = r;
    c.installments = savedInstallments(c.id, r.installments);
    m.cases << c;
    // The opening entries are kept as a voucher under the case's own key, where ModifyCase finds
    // them again. They belong to no number series.
    ModelVoucher entries;
    entries.type = QStringLiteral("New Case");
    entries.date = r.date;
    entries.numbered = false;
    entries.lines = caseEntries(r, c.atReceipt);
    m.vouchers.insert(c.id, entries);
}

// ---------------------------------------------------------------------------
// Receipts
// ---------------------------------------------------------------------------

ReceiptInputs genReceiptInputs()
{
    ReceiptInputs in;
    // The upper bound of inRange() is left out, so this gives 0 to 4, the five ways buildReceipt()
    // switches on. In the same way several is 2, 3 or 4.
    in.how = *rc::gen::inRange(0, 5);
    in.picked = *rc::gen::arbitrary<bool>();
    in.caseDated = *rc::gen::arbitrary<bool>();
    in.day = *genDay();
    in.paise = *genPaise();
    in.several = *rc::gen::inRange(2, 5);
    return in;
}

void showReceipt(std::ostream& os, const ReceiptInputs& in)
{
    // Indexed by in.how, so the order has to match the cases of the switch in buildReceipt().
    static const char* names[] = {"exact", "part", "over", "several", "typed"};
    os << names[in.how] << (in.picked ? " picked" : " typed") << " day=" << (in.caseDated ? "case+" : "") << in.day
       << " amount=" << text(in.paise).toStdString();
}

namespace {

// An installment receipt as the receipt window builds it: the case typed or
// picked, the amount split between the dues beyond the case and the
// installments, allocated over them oldest first. Nothing when the case is
// not found or the amount comes to nothing. amount: the clerk's figure.
std::optional<receipts::ReceiptEntry> buildReceipt(const ModelCase& c, const ReceiptInputs& in, qint64& amount)
{
    // A typed case is looked up by number alone, with 0 for its key; a picked one passes its key
    // as well.
    const auto found = receipts::LookUpCase(c.caseNo, in.picked ? c.id : 0);
    // Another case of the number (the next year's numbers are its own) is
    // not the one the clerk means.
    if (!found || found->caseId != c.id)
        return std::nullopt;
    receipts::ReceiptEntry e;
    e.caseId = found->caseId;
    e.caseNo = c.caseNo;
    e.accountId = found->accountId;
    e.accountName = found->accountName;
    e.salesmanId = found->salesmanId;
    e.salesmanName = found->salesmanName;
    e.paymentAccountId = casefix::kBank;
    e.paymentAccountName = accountName(casefix::kBank);
    // A date counted from the case stays within 89 days of it: day 200 becomes 20 days after the
    // case. Otherwise the day counts from the start of the year the walk is in.
    e.date = in.caseDated ? c.date.addDays(in.day % 90) : kYearStart.addDays(in.day);
    e.lines = receipts::ListOutstandingInstallments(found->caseId);
    // Sums what is outstanding over the whole case, on its first line and on its first in.several
    // lines. A case with nothing outstanding leaves all three at 0, and the exact and several ways
    // then give no receipt.
    qint64 outstanding = 0, first = 0, firstFew = 0;
    for (int i = 0; i < e.lines.size(); ++i) {
        const qint64 o = paiseOf(e.lines.at(i).outstanding.toDouble());
        outstanding += o;
        if (i == 0)
            first = o;
        if (i < in.several)
            firstFew += o;
    }
    amount = in.paise;
    // With 1000, 1000 and 500 outstanding, 300 typed and several = 2, the ways give 1000, 300,
    // 2800, 2000 and 300. The part way is capped one paisa under the first installment, so that it
    // stays a part; when the first has a paisa or less left, the typed amount stands.
    switch (in.how) {
    case 0: amount = first; break;
    case 1: amount = first > 1 ? std::min(in.paise, first - 1) : in.paise; break;
    case 2: amount = outstanding + in.paise; break;
    case 3: amount = firstFew; break;
    default: break;
    }
    if (amount <= 0)
        return std::nullopt;
    const double dues = receipts::DuesBeyondCase(found->caseId, found->accountId, e.date);
    const receipts::Split split = receipts::SplitReceivedAmount(rupees(amount), dues);
    e.ledgerPart = split.ledgerPart ? split.ledgerPart->toDouble() : 0;
    e.installmentPart = split.installmentPart.toDouble();
    e.amountShown = rupees(amount);
    // Fills the ticks and allocated amounts of e.lines in place, so it has to run after the split
    // has settled the installment part. receiptVerdict() and recordReceipt() both go by these
    // ticks.
    receipts::AllocateOverInstallments(e.lines, e.installmentPart);
    return e;
}

// Why a receipt of the case must be refused: a case closed or listed; a
// first-year receipt of an installment that the next year, carried from
// this one, has received on.
Verdict receiptVerdict(const Days& sut, const ModelCase& c, const receipts::ReceiptEntry& e)
{
    Verdict v = caseVoucherVerdict(sut, c);
    if (v.refuse)
        return v;
    if (const ModelCase* t = takenOverIn(sut, c)) {
        for (const receipts::InstallmentLine& l : e.lines) {
            // Lines the receipt does not touch cannot clash. The key on a ticked line is a
            // first-year key, so it is turned into the installment's number through the first
            // year's model, and the next year's case is asked by that number. This holds because
            // takenOverIn() gives a case just while the walk is in the first year.
            if (!l.ticked)
                continue;
            const ModelInstallment* i = sut.years[0].installment(l.installmentId.toLongLong());
            if (i && sut.years[1].anyReceipt(*t, i->no))
                return refuse(QStringLiteral("the next year received installment %1 of case %2 already")
                                  .arg(i->no)
                                  .arg(c.caseNo),
                    Road::LateReceiptOfNextYearsInstallment);
        }
    }
    return {};
}

// A receipt saved: the model takes what its ticked lines took, under the
// number of the receipts' series.
void recordReceipt(Days& sut, const ModelCase& c, const receipts::ReceiptEntry& e, qint64 amount, qint64 id,
    qint64 number)
{
    ModelVoucher v;
    v.type = receipts::kInstallmentReceipt;
    v.date = e.date;
    v.number = number;
    v.caseId = c.id;
    // The hirer and the bank take the whole amount, the ledger part included, while taken holds
    // what went to installments. A receipt of 1200 of which 200 goes to other dues credits the
    // hirer 1200 and spreads 1000 over the installments.
    v.lines[c.party] -= amount;
    v.lines[casefix::kBank] += amount;
    for (const receipts::InstallmentLine& l : e.lines)
        if (l.ticked)
            v.taken[l.installmentId.toLongLong()] += paiseOf(l.allocated.toDouble());
    sut.model().vouchers.insert(id, v);
}

// True when both the books and the model have taken the receipt. False covers a road that is
// switched off as well as a refused save, and the model is unchanged in either case.
bool saveReceipt(Days& sut, const char* what, const ModelCase& c, const receipts::ReceiptEntry& e, qint64 amount)
{
    const Verdict v = receiptVerdict(sut, c, e);
    if (v.skip())
        return false;
    // Worked out before the save, while the model does not yet hold this receipt.
    const auto number = sut.model().expectedNumber(receipts::kInstallmentReceipt, e.date, 0, 0, 0, true);
    std::optional<QString> refusal = v.refuse;
    if (!number && !refusal)
        refusal = QStringLiteral("the receipts' series is full");
    receipts::SavedReceipt saved;
    if (!attempt(sut, what, [&] { saved = receipts::SaveReceipt(e); }, refusal))
        return false;
    // number has a value here: without one a refusal was set, and attempt() then either returns
    // false or fails the walk.
    recordReceipt(sut, c, e, amount, saved.voucherId, *number);
    return true;
}

} // namespace

void receiptOn(Days& sut, ModelCase& c, const ReceiptInputs& in)
{
    qint64 amount = 0;
    if (const auto e = buildReceipt(c, in, amount))
        saveReceipt(sut, "receipt", c, *e, amount);
}

void TakeReceipt::show(std::ostream& os) const
{
    os << "TakeReceipt(case " << k << " ";
    showReceipt(os, in);
    os << ")";
}

void TakeReceipt::act(Days& sut) const
{
    if (ModelCase* c = pickCase(sut.model(), k))
        receiptOn(sut, *c, in);
}

void TwoClerksReceipts::show(std::ostream& os) const
{
    os << "TwoClerksReceipts(case " << k << " first ";
    showReceipt(os, first);
    os << ", meanwhile ";
    showReceipt(os, second);
    os << ")";
}

void TwoClerksReceipts::act(Days& sut) const
{
    ModelCase* c = pickCase(sut.model(), k);
    if (!c)
        return;
    qint64 shownAmount = 0, otherAmount = 0;
    // Both receipts are built before either is saved, so the first clerk's lines show outstanding
    // amounts that the second clerk's receipt may then change.
    const auto shown = buildReceipt(*c, first, shownAmount);
    const auto other = buildReceipt(*c, second, otherAmount);
    if (!shown || !other)
        return;
    const bool otherSaved = saveReceipt(sut, "receipt", *c, *other, otherAmount);
    // The first clerk's lines were shown before the other's receipt took
    // from them: a line the other receipt received on is refused.
    bool overlap = false;
    // Two receipts clash when both tick the same installment: one ticking 1 and 2 and another
    // ticking 2 overlap. If the other receipt was not saved, nothing has moved and the shown one
    // is judged like an ordinary receipt.
    if (otherSaved)
        for (const receipts::InstallmentLine& a : other->lines)
            for (const receipts::InstallmentLine& b : shown->lines)
                overlap = overlap || (a.ticked && b.ticked && a.installmentId == b.installmentId);
    const Verdict v = receiptVerdict(sut, *c, *shown);
    if (v.skip())
        return;
    std::optional<QString> refusal = v.refuse;
    if (overlap && !refusal)
        refusal = QStringLiteral("another clerk received on an installment the window shows");
    // Asked after the other receipt has entered the model, so that the number expected here takes
    // account of it.
    const auto number = sut.model().expectedNumber(receipts::kInstallmentReceipt, shown->date, 0, 0, 0, true);
    if (!number && !refusal)
        refusal = QStringLiteral("the receipts' series is full");
    receipts::SavedReceipt saved;
    if (attempt(sut, "receipt shown before another's", [&] { saved = receipts::SaveReceipt(*shown); }, refusal))
        recordReceipt(sut, *c, *shown, shownAmount, saved.voucherId, *number);
}

void deleteReceipt(Days& sut, qint64 id)
{
    ModelYear& m = sut.model();
    const ModelCase* c = m.caseOf(m.vouchers.value(id).caseId);
    RC_ASSERT(c != nullptr);
    const Verdict v = deleteVerdict(sut, *c);
    if (v.skip())
        return;
    // Loaded just before the delete, so the deletion works from the receipt as the books hold it
    // now. The stale kind of deletion is not tried here.
    const auto stored = receipts::LoadReceipt(id);
    RC_ASSERT(stored.has_value());
    if (!attempt(sut, "receipt deletion",
            [&] { receipts::DeleteReceipt(stored->loaded, stored->hpChargesId.toLongLong(), stored->caseId); }, v.refuse))
        return;
    // Reached after a successful delete. The voucher takes with it what it gave the accounts and
    // the installments in the model.
    m.vouchers.remove(id);
}

void DeleteReceipt::show(std::ostream& os) const
{
    os << "DeleteReceipt(" << k << (ofClosedCase ? " of a closed case" : "") << ")";
}

void DeleteReceipt::act(Days& sut) const
{
    const ModelYear& m = sut.model();
    QList<qint64> ids;
    for (auto it = m.vouchers.cbegin(); it != m.vouchers.cend(); ++it) {
        const ModelCase* c = m.caseOf(it.value().caseId);
        // ofClosedCase narrows the choice to receipts of closed cases. Without it receipts of open
        // and closed cases are both candidates, so a refusal by deleteVerdict() can come up either
        // way.
        if (it.value().type == receipts::kInstallmentReceipt && (!ofClosedCase || (c && c->closed)))
            ids << it.key();
    }
    if (!ids.isEmpty())
        deleteReceipt(sut, ids.at(k % ids.size()));
}

// ---------------------------------------------------------------------------
// Expense vouchers
// ---------------------------------------------------------------------------

void chargeOn(Days& sut, ModelCase& c, const ModelCase& of, const ExpenseInputs& in)
{
    // The voucher names case c but charges an installment of case of. The two are the same case
    // unless the step means to mix them, and a mixed voucher must be refused.
    const QList<expensevouchers::InstallmentChoice> choices = expensevouchers::CaseInstallments(of.id);
    if (choices.isEmpty())
        return;
    const auto& choice = choices.at(in.installment % choices.size());
    expensevouchers::ExpenseEntry e;
    e.caseId = c.id;
    e.caseNo = c.caseNo;
    e.vchNo = proposal(casevouchers::kExpenseVoucher);
    e.date = in.caseDated ? c.date.addDays(in.day % 90) : kYearStart.addDays(in.day);
    e.accountId = in.otherParty ? otherParty(c.party) : c.party;
    e.accountName = accountName(e.accountId);
    e.installmentId = choice.installmentId;
    e.installmentNo = choice.installmentNo;
    e.penal = text(in.penal);
    // A bounce charge of 0 is sent as a blank box, not as a typed zero.
    e.bounce = in.bounce ? text(in.bounce) : QString();
    const int no = e.installmentNo.toInt();
    // The general rule on the case stands first, so its text is the one shown when several reasons
    // hold at once.
    Verdict v = firstOf({caseVoucherVerdict(sut, c),
        in.otherParty ? refuse(QStringLiteral("the party is not the hirer")) : Verdict{},
        of.id != c.id ? refuse(QStringLiteral("the installment is another case's")) : Verdict{},
        chargeVerdict(sut, c, no, 0)});
    if (v.skip())
        return;
    ModelYear& m = sut.model();
    const auto number = m.expectedNumber(casevouchers::kExpenseVoucher, e.date, typedNumber(e.vchNo));
    if (!number && !v.refuse)
        v.refuse = QStringLiteral("its number is not the series'");
    expensevouchers::SavedExpense saved;
    if (!attempt(sut, "expense voucher", [&] { saved = expensevouchers::SaveExpenseVoucher(e); }, v.refuse))
        return;
    ModelVoucher mv;
    mv.type = casevouchers::kExpenseVoucher;
    mv.date = e.date;
    mv.number = *number;
    mv.caseId = c.id;
    // The hirer is debited both charges: 50 penal and 20 bounce give +70. c.party serves here
    // because a voucher naming the other party has been refused by now.
    mv.lines[c.party] += in.penal + in.bounce;
    mv.chargedInstallment = e.installmentId;
    // chargeVerdict() looks for the charge by installment number, so a later voucher on this
    // installment is refused through this field.
    mv.chargedNo = no;
    m.vouchers.insert(saved.voucherId, mv);
}

void ExpenseVoucher::show(std::ostream& os) const
{
    os << "ExpenseVoucher(case " << k << " inst " << in.installment << (in.otherParty ? " other-party" : "")
       << (in.otherCasesInstallment ? " other-case-installment" : "") << " day=" << (in.caseDated ? "case+" : "")
       << in.day << " penal=" << text(in.penal).toStdString() << " bounce=" << text(in.bounce).toStdString() << ")";
}

void ExpenseVoucher::act(Days& sut) const
{
    ModelCase* c = pickCase(sut.model(), k);
    if (!c)
        return;
    // The neighbouring case wraps round: with a single case in the year, k + 1 picks that case
    // again, and the voucher is an ordinary one that need not be refused.
    const ModelCase* of = in.otherCasesInstallment ? pickCase(sut.model(), k + 1) : c;
    chargeOn(sut, *c, *of, in);
}

void GridExpenses::show(std::ostream& os) const
{
    os << "GridExpenses(case " << k << " form " << form << " day=case+" << days << (otherParty ? " other-party" : "")
       << " untick " << untick << ")";
}

void GridExpenses::act(Days& sut) const
{
    ModelYear& m = sut.model();
    ModelCase* c = pickCase(m, k);
    if (!c)
        return;
    cases::OverdueExpenseEntry e;
    e.caseId = c->id;
    e.caseNo = c->caseNo;
    e.accountId = otherParty ? randomdays::otherParty(c->party) : c->party;
    e.accountName = accountName(e.accountId);
    e.date = c->date.addDays(days);
    cases::OverdueGrid grid;
    try {
        // A grid that cannot be built ends the step. That is logged but not counted as a refusal,
        // because no save was tried.
        grid = cases::BuildOverdueGridForCase(cases::OverdueGridForm(form), c->id, e.date);
    } catch (const std::exception& x) {
        RC_LOG() << "  no grid: " << x.what() << "\n";
        return;
    }
    // A negative untick, or one past the last row, leaves the grid as it was built.
    if (untick >= 0 && untick < grid.size())
        grid[untick].ticked = false;
    QList<Verdict> verdicts{caseVoucherVerdict(sut, *c),
        otherParty ? refuse(QStringLiteral("the party is not the hirer")) : Verdict{}};
    // Each ticked row: the installment it charges and the hirer's debit.
    QList<std::pair<int, qint64>> rows;
    for (const cases::OverdueGridRow& row : grid) {
        if (!row.ticked)
            continue;
        // The installment's number is taken from the model by the row's key. Where the model does
        // not know the key, the number shown in the row is used.
        const ModelInstallment* i = m.installment(qint64(row.number(cases::OverdueColID)));
        const int no = i ? i->no : int(row.number(cases::OverdueColEmiNo));
        qint64 total = 0;
        for (int column : {cases::OverdueColPenal, cases::OverdueColBounce, cases::OverdueColCollection,
                 cases::OverdueColBiaInterest})
            total += paiseOf(row.number(column));
        rows.append({no, total});
        // One row that must be refused makes the whole save one that must be refused, since the
        // grid is saved in a single call.
        verdicts << chargeVerdict(sut, *c, no, 0);
    }
    Verdict v;
    for (const Verdict& each : verdicts)
        v = firstOf({v, each});
    if (v.skip())
        return;
    const auto number = m.expectedNumber(casevouchers::kExpenseVoucher, e.date, 0, 0, 0, true);
    if (!number && !v.refuse && !rows.isEmpty())
        v.refuse = QStringLiteral("the receipts' series is full");
    cases::ExpenseVoucherSave saved;
    // SaveExpenseVouchers() can report a refusal in its result instead of throwing. The lambda
    // turns it into an exception, so that attempt() counts it and checks that nothing was written.
    // A grid without ticked rows is given no reason to be refused, whatever the verdict says,
    // because it charges nothing.
    if (!attempt(sut, "grid expense vouchers", [&] {
            saved = cases::SaveExpenseVouchers(e, grid);
            if (saved.refusal)
                throw std::runtime_error(saved.refusal->message.toStdString());
        }, rows.isEmpty() ? std::nullopt : v.refuse))
        return;
    // Keys and rows are paired by position below, so their counts must agree before the model is
    // filled. With no row ticked, no voucher may have been raised.
    if (saved.voucherIds.size() != rows.size())
        RC_FAIL("the grid raised " + std::to_string(saved.voucherIds.size()) + " vouchers for "
            + std::to_string(rows.size()) + " ticked rows");
    for (int i = 0; i < rows.size(); ++i) {
        ModelVoucher mv;
        mv.type = casevouchers::kExpenseVoucher;
        mv.date = e.date;
        // The vouchers of one grid are all entered with the same expected number and marked as
        // awaiting.
        mv.number = *number;
        mv.awaiting = true;
        mv.caseId = c->id;
        // A ticked row whose charges come to 0 still has its voucher, but no line on the hirer.
        if (rows.at(i).second != 0)
            mv.lines[c->party] += rows.at(i).second;
        mv.chargedNo = rows.at(i).first;
        m.vouchers.insert(saved.voucherIds.at(i), mv);
    }
}

// ---------------------------------------------------------------------------
// Refunds, rebates and closings
// ---------------------------------------------------------------------------

void refundOn(Days& sut, ModelCase& c, const RefundInputs& in)
{
    const QString kind = in.rebate ? refunds::kRebate : refunds::kContingency;
    const auto found = refunds::LookUpRefundCase(c.caseNo, kind);
    // Two cases may bear the same number once there are two years, so a lookup that lands on
    // another case ends the step.
    if (!found || found->caseId != c.id)
        return;
    ModelYear& m = sut.model();
    refunds::RefundEntry e;
    e.caseId = found->caseId;
    e.caseNo = c.caseNo;
    e.kind = kind;
    e.vchNo = proposal(casevouchers::kRefund);
    e.date = in.caseDated ? c.date.addDays(in.day % 90) : kYearStart.addDays(in.day);
    e.accountId = in.otherParty ? otherParty(c.party) : found->accountId;
    e.accountName = accountName(e.accountId);
    e.refundAccountId = found->refundAccountId;
    e.refundAccountName = found->refundAccountName;
    qint64 amount = in.paise;
    if (in.wholeDeposit) {
        // What the case shows of its deposit or hire charges, less what both
        // years gave of them.
        const ModelCase* l = c.kind == CaseKind::TakenOver ? sut.years[0].caseOf(c.firstYearId) : nullptr;
        const ModelCase& of = l ? *l : c;
        qint64 given = in.rebate ? m.rebated(c.id) : m.refunded(c.id);
        if (l)
            given += in.rebate ? sut.years[0].rebated(l->id) : sut.years[0].refunded(l->id);
        // With a deposit of 500, 200 refunded in the year before and 100 in this one, the amount
        // is 200. The recorded deposit is used, not the one the books hold: a case booked at
        // receipt that was not taken over is thus tried for a deposit its entries never booked,
        // which refundVerdict() refuses under DepositAtReceipt.
        amount = (in.rebate ? of.hire : of.recordedDeposit) - given;
    }
    // When nothing is left to give, no voucher is tried.
    if (amount <= 0)
        return;
    e.amount = text(amount);
    Verdict v = firstOf({caseVoucherVerdict(sut, c),
        in.otherParty ? refuse(QStringLiteral("the party is not the hirer")) : Verdict{},
        refundVerdict(sut, c, in.rebate, amount, 0)});
    if (v.skip())
        return;
    const auto number = m.expectedNumber(casevouchers::kRefund, e.date, typedNumber(e.vchNo));
    if (!number && !v.refuse)
        v.refuse = QStringLiteral("its number is not the series'");
    refunds::SavedRefund saved;
    if (!attempt(sut, in.rebate ? "rebate" : "refund", [&] { saved = refunds::SaveRefund(e); }, v.refuse))
        return;
    ModelVoucher mv;
    mv.type = casevouchers::kRefund;
    mv.date = e.date;
    mv.number = *number;
    mv.caseId = c.id;
    (in.rebate ? mv.rebate : mv.refund) = amount;
    mv.lines[c.party] -= amount;
    // The hirer's credit is entered in any case, the debit just when its account is one the model
    // follows.
    if (followed(e.refundAccountId))
        mv.lines[e.refundAccountId] += amount;
    m.vouchers.insert(saved.voucherId, mv);
}

void Refund::show(std::ostream& os) const
{
    os << "Refund(case " << k << (in.rebate ? " rebate" : " contingency") << (in.wholeDeposit ? " what is left" : "")
       << (in.otherParty ? " other-party" : "") << " day=" << (in.caseDated ? "case+" : "") << in.day
       << " amount=" << text(in.paise).toStdString() << ")";
}

void Refund::act(Days& sut) const
{
    if (ModelCase* c = pickCase(sut.model(), k))
        refundOn(sut, *c, in);
}

void CloseCase::show(std::ostream& os) const
{
    os << "CloseCase(case " << k << (refund ? " refund" : "") << (rebate ? " rebate" : "")
       << (ownAmounts ? " own-amounts" : "") << (otherParty ? " other-party" : "") << " day="
       << (caseDated ? "case+" : "") << day << " amount=" << text(paise).toStdString() << ")";
}

void CloseCase::act(Days& sut) const
{
    ModelYear& m = sut.model();
    ModelCase* c = pickCase(m, k);
    if (!c)
        return;
    // A date counted from the case starts at its latest voucher and goes up to 29 days on: day 45
    // gives 15 days. A date counted from the year may fall before vouchers of the case.
    const QDate date = caseDated ? latestOfCase(c->id).addDays(day % 30) : kYearStart.addDays(day);
    const closure::ClosingLookup l = closure::LookUpClosingCase(c->caseNo, date);
    if (l.result != closure::ClosingLookup::Result::Found || l.found.caseId != c->id)
        return;
    closure::CloseCaseEntry e;
    e.caseId = l.found.caseId;
    e.caseNo = c->caseNo;
    e.vchNo = proposal(casevouchers::kCloseCase);
    e.date = date;
    e.accountId = otherParty ? randomdays::otherParty(c->party) : l.found.accountId;
    e.accountName = accountName(e.accountId);
    e.refund = refund;
    e.contingencyAccountId = closure::kContingencyAccount;
    e.contingencyAccountName = accountName(closure::kContingencyAccount);
    e.refundAmount = ownAmounts ? text(paise) : l.found.contingencyBalance;
    // Without amounts of its own, the step ticks the rebate just when the lookup proposes one;
    // otherwise there would be no figure to put in the box.
    e.rebate = rebate && (ownAmounts || l.found.proposedRebate);
    e.rebateAccountId = closure::kRebateAccount;
    e.rebateAccountName = accountName(closure::kRebateAccount);
    e.rebateAmount = ownAmounts ? text(paise) : l.found.proposedRebate.value_or(QStringLiteral("0"));
    // Worked out from the finished entry, so it has to come after the ticks and amounts above. A
    // change made below this line would leave the accepted balance out of step.
    e.acceptedBalance = closure::BalanceAfterClosing(e);
    // The amount in an unticked box counts as 0, whatever text it holds.
    const qint64 refunded = e.refund ? paiseOf(e.refundAmount.toDouble()) : 0;
    const qint64 rebated = e.rebate ? paiseOf(e.rebateAmount.toDouble()) : 0;
    // The bounds are asked just for amounts above 0. A closing that gives nothing back is judged
    // by the state of the case and the party alone.
    Verdict v = firstOf({caseVoucherVerdict(sut, *c),
        otherParty ? refuse(QStringLiteral("the party is not the hirer")) : Verdict{},
        refunded > 0 ? refundVerdict(sut, *c, false, refunded, 0) : Verdict{},
        rebated > 0 ? refundVerdict(sut, *c, true, rebated, 0) : Verdict{}});
    if (v.skip())
        return;
    const auto number = m.expectedNumber(casevouchers::kCloseCase, e.date, typedNumber(e.vchNo));
    if (!number && !v.refuse)
        v.refuse = QStringLiteral("its number is not the series'");
    closure::SavedClosing saved;
    if (!attempt(sut, "closing", [&] { saved = closure::SaveCloseCase(e); }, v.refuse))
        return;
    ModelVoucher mv;
    mv.type = casevouchers::kCloseCase;
    mv.date = e.date;
    mv.number = *number;
    mv.caseId = c->id;
    mv.refund = refunded;
    mv.rebate = rebated;
    // A refund of 500 and a rebate of 100 credit the hirer 600 and debit the deposit account 500.
    // The debit of the rebate is not entered in the model's lines.
    if (refunded + rebated != 0)
        mv.lines[c->party] -= refunded + rebated;
    if (refunded != 0)
        mv.lines[kDepositAccount] += refunded;
    m.vouchers.insert(saved.voucherId, mv);
    // From now on caseVoucherVerdict() and deleteVerdict() refuse vouchers of this case, until the
    // closing is deleted.
    c->closed = true;
}

void DeleteCaseVoucher::show(std::ostream& os) const
{
    static const char* names[] = {"closing", "refund", "expense voucher"};
    os << "DeleteCaseVoucher(" << names[which] << " " << k << (ofClosedCase ? " of a closed case" : "") << ")";
}

void DeleteCaseVoucher::act(Days& sut) const
{
    // which picks the type: 0 a closing, 1 a refund, 2 an expense voucher. The names in show() and
    // the tests on which below follow the same order.
    static const QString types[] = {casevouchers::kCloseCase, casevouchers::kRefund, casevouchers::kExpenseVoucher};
    ModelYear& m = sut.model();
    QList<qint64> ids;
    for (auto it = m.vouchers.cbegin(); it != m.vouchers.cend(); ++it) {
        if (it.value().type != types[which])
            continue;
        const ModelCase* c = m.caseOf(it.value().caseId);
        // ofClosedCase is not asked for closings, whose cases are closed by them anyway.
        if (which != 0 && ofClosedCase && !(c && c->closed))
            continue;
        ids << it.key();
    }
    if (ids.isEmpty())
        return;
    const qint64 id = ids.at(k % ids.size());
    ModelCase* c = m.caseOf(m.vouchers.value(id).caseId);
    RC_ASSERT(c != nullptr);
    if (which == 0) {
        // Only the closing's own delete opens its case again.
        if (!attempt(sut, "closing deletion", [&] { closure::DeleteCloseCase(records::ReadVoucher(id)); }))
            return;
        // The case is open again for new vouchers. The refund and rebate of the closing leave the
        // model with the voucher that holds them.
        c->closed = false;
        m.vouchers.remove(id);
        return;
    }
    const Verdict v = deleteVerdict(sut, *c);
    if (v.skip())
        return;
    const bool deleted = attempt(sut, which == 1 ? "refund deletion" : "expense voucher deletion", [&] {
        // These deletes return false when they did not delete. Thrown as an exception, that
        // becomes a refusal to attempt(); otherwise it would count as a save and the voucher would
        // leave the model while the books keep it.
        if (!(which == 1 ? refunds::DeleteRefund(records::ReadVoucher(id))
                          : expensevouchers::DeleteExpenseVoucher(records::ReadVoucher(id))))
            throw std::runtime_error("no such voucher");
    }, v.refuse);
    if (deleted)
        m.vouchers.remove(id);
}

void ModifyCaseVoucher::show(std::ostream& os) const
{
    static const char* names[] = {"closing", "refund", "expense voucher"};
    os << "ModifyCaseVoucher(" << names[which] << " " << k << (moveDate ? " days=" + std::to_string(days) : "")
       << (newAmount ? " amount=" + text(paise).toStdString() : std::string()) << ")";
}

void ModifyCaseVoucher::act(Days& sut) const
{
    static const QString types[] = {casevouchers::kCloseCase, casevouchers::kRefund, casevouchers::kExpenseVoucher};
    ModelYear& m = sut.model();
    QList<qint64> ids;
    for (auto it = m.vouchers.cbegin(); it != m.vouchers.cend(); ++it)
        if (it.value().type == types[which])
            ids << it.key();
    if (ids.isEmpty())
        return;
    const qint64 id = ids.at(k % ids.size());
    // A working copy: it goes back into the model at the very end, so a refused modification,
    // which returns early, leaves the model as it was.
    ModelVoucher mv = m.vouchers.value(id);
    const ModelCase* c = m.caseOf(mv.caseId);
    RC_ASSERT(c != nullptr);
    if (which == 0) {
        auto stored = closure::LoadCloseCase(id);
        RC_ASSERT(stored.has_value());
        closure::CloseCaseEntry e = *stored;
        if (moveDate)
            e.date = e.date.addDays(days);
        // The new amount goes into one box: the refund if it is ticked, otherwise the rebate. A
        // closing with neither keeps its amounts.
        if (newAmount) {
            if (e.refund)
                e.refundAmount = text(paise);
            else if (e.rebate)
                e.rebateAmount = text(paise);
        }
        // The stored balance belongs to the amounts before the change, so it is worked out again
        // after them.
        e.acceptedBalance = closure::BalanceAfterClosing(e);
        const qint64 refunded = e.refund ? paiseOf(e.refundAmount.toDouble()) : 0;
        const qint64 rebated = e.rebate ? paiseOf(e.rebateAmount.toDouble()) : 0;
        // The closing's own case is closed by it: only the bounds.
        Verdict v = firstOf({c->listed ? caseVoucherVerdict(sut, *c) : Verdict{},
            refunded > 0 ? refundVerdict(sut, *c, false, refunded, id) : Verdict{},
            rebated > 0 ? refundVerdict(sut, *c, true, rebated, id) : Verdict{}});
        if (v.skip())
            return;
        // The voucher's own key goes along, so that the number it already bears is not taken for
        // another voucher's.
        const auto number = m.expectedNumber(mv.type, e.date, typedNumber(e.vchNo), id);
        if (!number && !v.refuse)
            v.refuse = QStringLiteral("its number is another voucher's");
        if (!attempt(sut, "closing modification", [&] { closure::SaveCloseCase(e); }, v.refuse))
            return;
        mv.date = e.date;
        mv.number = *number;
        mv.refund = refunded;
        mv.rebate = rebated;
        // The lines are rebuilt from nothing. Adding to the old ones would count the closing
        // twice.
        mv.lines.clear();
        if (refunded + rebated != 0)
            mv.lines[c->party] -= refunded + rebated;
        if (refunded != 0)
            mv.lines[kDepositAccount] += refunded;
    } else if (which == 1) {
        auto stored = refunds::LoadRefund(id);
        RC_ASSERT(stored.has_value());
        refunds::RefundEntry e = *stored;
        if (moveDate)
            e.date = e.date.addDays(days);
        if (newAmount)
            e.amount = text(paise);
        const bool rebate = e.kind == refunds::kRebate;
        const qint64 amount = paiseOf(e.amount.toDouble());
        Verdict v = firstOf({caseVoucherVerdict(sut, *c), refundVerdict(sut, *c, rebate, amount, id)});
        if (v.skip())
            return;
        const auto number = m.expectedNumber(mv.type, e.date, typedNumber(e.vchNo), id);
        if (!number && !v.refuse)
            v.refuse = QStringLiteral("its number is another voucher's");
        if (!attempt(sut, "refund modification", [&] { refunds::SaveRefund(e); }, v.refuse))
            return;
        mv.date = e.date;
        mv.number = *number;
        // A refund voucher is of one kind, so one of these two is 0. The kind is the stored one,
        // which this step does not change.
        mv.refund = rebate ? 0 : amount;
        mv.rebate = rebate ? amount : 0;
        mv.lines.clear();
        mv.lines[c->party] -= amount;
        if (followed(e.refundAccountId))
            mv.lines[e.refundAccountId] += amount;
    } else {
        auto stored = expensevouchers::LoadExpenseVoucher(id);
        RC_ASSERT(stored.has_value());
        expensevouchers::ExpenseEntry e = *stored;
        if (moveDate)
            e.date = e.date.addDays(days);
        if (newAmount)
            e.penal = text(paise);
        // The installment charged stays the same through this step, so the number kept in the
        // model is asked again, with this voucher left out.
        Verdict v = firstOf({caseVoucherVerdict(sut, *c), chargeVerdict(sut, *c, mv.chargedNo, id)});
        if (v.skip())
            return;
        const auto number = m.expectedNumber(mv.type, e.date, typedNumber(e.vchNo), id);
        if (!number && !v.refuse)
            v.refuse = QStringLiteral("its number is another voucher's");
        if (!attempt(sut, "expense voucher modification", [&] { expensevouchers::SaveExpenseVoucher(e); }, v.refuse))
            return;
        mv.date = e.date;
        mv.number = *number;
        qint64 total = 0;
        // The hirer owes the sum of the four boxes, not just the new penal charge, so boxes this
        // step did not touch are read from the stored entry. A box without an amount counts as 0:
        // a penal charge of 50 with the others blank gives 50.
        for (const QString* box : {&e.penal, &e.bounce, &e.collection, &e.biaInterest})
            total += paiseOf(casevouchers::BoxAmount(*box).value_or(0));
        mv.lines.clear();
        if (total != 0)
            mv.lines[c->party] += total;
    }
    // Puts the changed copy in place of the old voucher under the same key.
    m.vouchers.insert(id, mv);
}

// ---------------------------------------------------------------------------
// Cases saved again, running cases
// ---------------------------------------------------------------------------

void ModifyCase::show(std::ostream& os) const
{
    os << "ModifyCase(case " << k << " days=" << days << (otherParty ? " other-party" : "") << ")";
}

void ModifyCase::act(Days& sut) const
{
    ModelYear& m = sut.model();
    ModelCase* c = pickCase(m, k);
    if (!c)
        return;
    auto stored = cases::LoadCase(c->id);
    RC_ASSERT(stored.has_value());
    cases::CaseRecord r = *stored;
    // The case's own date moves by days, while the installments keep the dates they were loaded
    // with. The window's check below sees both together.
    r.date = r.date.addDays(days);
    if (otherParty) {
        r.accountId = randomdays::otherParty(r.accountId);
        r.accountName = accountName(r.accountId);
    }
    if (const auto refusal = cases::CheckCase(r, cases::PlanTotalsOf(r.installments))) {
        countRefused("case modification: the window refused", refusal->text);
        RC_LOG() << "  the window refused: " << refusal->text.toStdString() << "\n";
        return;
    }
    // Another hirer once vouchers name the case is refused; a running case
    // is no new case.
    std::optional<QString> refusal;
    if (c->kind != CaseKind::New)
        refusal = QStringLiteral("case %1 is an Old Case").arg(c->caseNo);
    else if (otherParty && !m.vouchersOfCase(c->id).isEmpty())
        refusal = QStringLiteral("vouchers name case %1").arg(c->caseNo);
    // Without a reason to refuse, both outcomes are accepted, as for a new case.
    if (!attempt(sut, "case modification", [&] { cases::UpdateCase(r); }, refusal))
        return;
    c->date = r.date;
    c->party = r.accountId;
    // The record is kept in step with the case, because caseEntries() reads the hirer from it when
    // the lines are rebuilt below.
    c->record.date = r.date;
    c->record.accountId = r.accountId;
    c->record.accountName = r.accountName;
    // Reached for a case entered as new, whose opening entries NewCase put under its key. For
    // another kind a refusal was set above, so attempt() does not return true.
    ModelVoucher& entries = m.vouchers[c->id];
    entries.date = r.date;
    // Uses the basis the case was saved with, so a setting changed since then does not alter the
    // entries expected.
    entries.lines = caseEntries(c->record, c->atReceipt);
}

void OldCase::show(std::ostream& os) const
{
    os << "OldCase(" << (modify ? "modify " + std::to_string(k) : std::string("new")) << " day=" << day
       << (otherParty ? " other-party" : "") << ")";
}

void OldCase::act(Days& sut) const
{
    ModelYear& m = sut.model();
    cases::OldCaseRecord o;
    ModelCase* stored = nullptr;
    // A modification keeps pointers into m.cases. They stay valid because that way through the
    // method appends no case; a new one is appended at the end, where no such pointer is held.
    if (modify) {
        QList<ModelCase*> old;
        for (ModelCase& c : m.cases)
            if (c.kind == CaseKind::Old)
                old << &c;
        if (old.isEmpty())
            return;
        stored = old.at(k % old.size());
        o = *cases::LoadOldCase(stored->id);
        if (otherParty) {
            o.c.accountId = randomdays::otherParty(o.c.accountId);
            o.c.accountName = accountName(o.c.accountId);
        }
        o.c.date = kYearStart.addDays(day);
    } else {
        o = oldfix::record();
        o.c.caseNo = caseNumber(sut);
        o.c.date = kYearStart.addDays(day);
        if (otherParty)
            o.c.accountId = casefix::kOtherParty, o.c.accountName = QStringLiteral("Gita Devi");
    }
    if (const auto refusal = cases::CheckOldCase(o)) {
        countRefused("old case: the window refused", refusal->text);
        RC_LOG() << "  the window refused: " << refusal->text.toStdString() << "\n";
        return;
    }
    // Changing the hirer is refused once vouchers name the case. Moving the date or saving it
    // again for the same hirer gives no reason to refuse.
    const std::optional<QString> refusal = stored && o.c.accountId != stored->party && !m.vouchersOfCase(stored->id).isEmpty()
        ? std::optional<QString>(QStringLiteral("vouchers name case %1").arg(stored->caseNo))
        : std::nullopt;
    cases::SaveResult saved;
    if (!attempt(sut, modify ? "old case modification" : "old case", [&] { saved = cases::SaveOldCase(o, true); },
            refusal))
        return;
    // A credit balance is negative: 1200 with C gives -120000 paise, and with any other mark
    // +120000.
    const qint64 actual = (o.actualDC == QLatin1String("C") ? -1 : 1) * paiseOf(o.actualBalance);
    // In the next year both hirers' openings were carried from the first:
    // an Old Case of a number of its own adds its balance to what was
    // carried (the year before's running cases are in it already), and
    // what it added goes with it from a hirer it leaves. In the first year
    // it sets the hirer's opening.
    const bool adds = sut.inNextYear();
    if (adds)
        ++tally().saved[QStringLiteral("old case beside a carried opening")];
    if (stored) {
        // Say the hirer's opening in the next year is 1000, 300 of it from this case, and the case
        // is saved again with 350. The same hirer comes to 1050; if the case moves to a hirer with
        // 200, the first falls to 700 and the other rises to 550.
        if (adds) {
            m.opening[stored->party] -= stored->openingSet;
            m.opening[o.c.accountId] += actual;
        } else {
            // The balance it set is taken back from the hirer it leaves,
            // where that hirer still holds it.
            if (stored->party != o.c.accountId && m.opening.value(stored->party) == stored->openingSet)
                m.opening[stored->party] = 0;
            // In the first year the balance replaces the opening. A case that set 300 and moves
            // with 350 leaves its old hirer at 0 and sets the new one to 350. Had another Old Case
            // meanwhile set the old hirer to 400, the test above fails and the 400 stays.
            m.opening[o.c.accountId] = actual;
        }
        stored->date = o.c.date;
        stored->party = o.c.accountId;
        // Remembers what this save set or added, which is the figure the next modification has to
        // take back.
        stored->openingSet = actual;
        return;
    }
    newOldCaseInModel(m, o, saved, actual, adds);
}

// Shared by the steps that enter an Old Case. With adds the balance goes on top of the hirer's
// opening; without it the balance becomes the opening, whatever stood there before.
void newOldCaseInModel(ModelYear& m, const cases::OldCaseRecord& o, const cases::SaveResult& saved, qint64 actual,
    bool adds)
{
    ModelCase c;
    c.id = saved.voucherId;
    c.caseNo = saved.caseNo;
    c.party = o.c.accountId;
    c.date = o.c.date;
    c.kind = CaseKind::Old;
    // Its balance holds its hire charges: its receipts book none.
    c.atReceipt = false;
    c.hire = paiseOf(o.c.hireCharges);
    c.recordedDeposit = paiseOf(o.c.contingencyDeposit);
    // Unlike a new case, an Old Case holds its recorded deposit on any booking basis, so
    // refundVerdict() lets refunds up to that amount through.
    c.depositHeld = c.recordedDeposit;
    c.openingSet = actual;
    c.record = o.c;
    c.installments = savedInstallments(c.id, o.c.installments);
    // No opening entries go into m.vouchers, as they do for a new case. On the accounts, the case
    // shows in the model through the hirer's opening alone.
    m.cases << c;
    if (adds)
        m.opening[c.party] += actual;
    else
        m.opening[c.party] = actual;
}

// The balance is added to the opening without asking which year the walk is in, so this is to be
// called in the next year, where the openings were carried over. In the first year OldCase sets
// the opening instead.
void oldCaseOfItsOwn(Days& sut, qint64 party, const QDate& date)
{
    cases::OldCaseRecord o = oldfix::record();
    o.c.caseNo = caseNumber(sut);
    o.c.date = date;
    o.c.accountId = party;
    o.c.accountName = accountName(party);
    if (const auto refusal = cases::CheckOldCase(o)) {
        countRefused("old case of its own: the window refused", refusal->text);
        return;
    }
    cases::SaveResult saved;
    if (!attempt(sut, "old case of its own", [&] { saved = cases::SaveOldCase(o, true); }))
        return;
    // Counted in addition to the entry attempt() has made under its own name, so one save raises
    // two counts.
    ++tally().saved[QStringLiteral("old case beside a carried opening")];
    newOldCaseInModel(sut.model(), o, saved, (o.actualDC == QLatin1String("C") ? -1 : 1) * paiseOf(o.actualBalance),
        true);
}

} // namespace randomdays
