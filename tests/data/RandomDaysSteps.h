#pragma once
// The steps of the random clerk days. Each step draws its inputs when it is
// made and acts on the company as it stands when it runs (a case "k" is the
// k-th case of the model, counted round); the judge follows every step.
// RapidCheck's own model is unused: the test's model lives beside the
// company (Days), updated by what was saved.

#include "cases/OldCaseRecord.h"
#include "data/RandomDays.h"
#include "vouchers/VoucherPosting.h"

#include <rapidcheck/state.h>

#include <ostream>
#include <utility>
#include <vector>

namespace randomdays {

// What the generation of the steps knows of a walk: whether the year has
// been changed (the steps of the year end come only then).
struct Walked {
    bool nextYear = false;
    int cases = 0; // the cases the walk has entered (or tried to)
};
using Cmd = rc::state::Command<Walked, Days>;

struct Step : Cmd {
    void apply(Walked&) const override {}
    void run(const Walked&, Days& sut) const override;
    virtual void act(Days& sut) const = 0;
};

// A step of the year end: walked once the year has been changed.
struct YearEndStep : Step {
    void checkPreconditions(const Walked& m) const override { RC_PRE(m.nextYear); }
};

// Inputs a clerk could give.
rc::Gen<qint64> genPaise();
// A day of the year's books, at and beyond its edges.
rc::Gen<int> genDay();

// ---------------------------------------------------------------------------
// Cases and their vouchers
// ---------------------------------------------------------------------------

// New Case, in the posting setting of the moment: flat or effective rate,
// with or without a contingency deposit and charges.
struct NewCase : Step {
    bool effective = *rc::gen::arbitrary<bool>();
    qint64 loan = *rc::gen::oneOf(
        rc::gen::element<qint64>(100000, 123410, 1200000), rc::gen::inRange<qint64>(10000, 100000000));
    int installments = *rc::gen::inRange(1, 13);
    int rate = *rc::gen::inRange(0, 30);
    bool deposit = *rc::gen::arbitrary<bool>();
    bool charges = *rc::gen::arbitrary<bool>();
    bool otherParty = *rc::gen::arbitrary<bool>();
    int day = *genDay();
    int firstDue = *rc::gen::inRange(-5, 60);
    // Its plan stored as earlier builds stored it: the last installment the
    // rest, not taking up the paise the rounding left.
    bool earlierPlan = *rc::gen::arbitrary<bool>();
    void apply(Walked& m) const override { ++m.cases; }
    void show(std::ostream& os) const override;
    void act(Days& sut) const override;
};

// What a receipt window is given: the case typed or picked, the amount as
// the clerk makes it up (the first installment exactly, part of it, more
// than is due, the first few, or an amount typed), the date.
struct ReceiptInputs {
    int how = 0;
    bool picked = false;
    bool caseDated = false;
    int day = 0;
    qint64 paise = 0;
    int several = 2;
};
ReceiptInputs genReceiptInputs();
void showReceipt(std::ostream& os, const ReceiptInputs& in);

struct TakeReceipt : Step {
    int k = *rc::gen::inRange(0, 100);
    ReceiptInputs in = genReceiptInputs();
    void show(std::ostream& os) const override;
    void act(Days& sut) const override;
};

// Two clerks on one case: the first fills in a receipt, the second saves one
// meanwhile, then the first saves what the window still shows.
struct TwoClerksReceipts : Step {
    int k = *rc::gen::inRange(0, 100);
    ReceiptInputs first = genReceiptInputs();
    ReceiptInputs second = genReceiptInputs();
    void show(std::ostream& os) const override;
    void act(Days& sut) const override;
};

// A stored receipt deleted (the receipt window's Delete), of a running case
// or a closed one.
struct DeleteReceipt : Step {
    int k = *rc::gen::inRange(0, 100);
    bool ofClosedCase = *rc::gen::weightedElement<bool>({{1, true}, {2, false}});
    void show(std::ostream& os) const override;
    void act(Days& sut) const override;
};

// An expense voucher from its own window, of a case's installment.
struct ExpenseInputs {
    int installment = 0;
    bool otherParty = false;
    bool otherCasesInstallment = false;
    bool caseDated = false;
    int day = 0;
    qint64 penal = 0;
    qint64 bounce = 0;
};
struct ExpenseVoucher : Step {
    int k = *rc::gen::inRange(0, 100);
    ExpenseInputs in{*rc::gen::inRange(0, 20), *rc::gen::weightedElement<bool>({{1, true}, {5, false}}),
        *rc::gen::weightedElement<bool>({{1, true}, {5, false}}), *rc::gen::arbitrary<bool>(), *genDay(),
        *genPaise(), *rc::gen::element<qint64>(0, 0, 50000, 1)};
    void show(std::ostream& os) const override;
    void act(Days& sut) const override;
};

// Expense vouchers raised from the overdue-charges grid of the receipt
// window: one per ticked row, one number for the batch.
struct GridExpenses : Step {
    int k = *rc::gen::inRange(0, 100);
    int form = *rc::gen::inRange(0, 4);
    int days = *rc::gen::inRange(-5, 300);
    bool otherParty = *rc::gen::weightedElement<bool>({{1, true}, {5, false}});
    int untick = *rc::gen::inRange(-1, 4);
    void show(std::ostream& os) const override;
    void act(Days& sut) const override;
};

// A refund of the contingency deposit or a rebate of hire charges.
struct RefundInputs {
    bool rebate = false;
    bool wholeDeposit = false; // what is left of it, as the model has it
    bool otherParty = false;
    bool caseDated = false;
    int day = 0;
    qint64 paise = 0;
};
struct Refund : Step {
    int k = *rc::gen::inRange(0, 100);
    RefundInputs in{*rc::gen::arbitrary<bool>(), *rc::gen::arbitrary<bool>(),
        *rc::gen::weightedElement<bool>({{1, true}, {5, false}}), *rc::gen::arbitrary<bool>(), *genDay(), *genPaise()};
    void show(std::ostream& os) const override;
    void act(Days& sut) const override;
};

// Close a Case, with the deposit given back and the rebate proposed (or
// amounts of the clerk's own).
struct CloseCase : Step {
    int k = *rc::gen::inRange(0, 100);
    bool refund = *rc::gen::arbitrary<bool>();
    bool rebate = *rc::gen::arbitrary<bool>();
    bool ownAmounts = *rc::gen::weightedElement<bool>({{1, true}, {3, false}});
    bool otherParty = *rc::gen::weightedElement<bool>({{1, true}, {6, false}});
    bool caseDated = *rc::gen::arbitrary<bool>();
    int day = *genDay();
    qint64 paise = *genPaise();
    void show(std::ostream& os) const override;
    void act(Days& sut) const override;
};

// A stored case voucher deleted: a closing, a refund or rebate, or an
// expense voucher (of its window or of a receipt's grid), of a running case
// or a closed one.
struct DeleteCaseVoucher : Step {
    int which = *rc::gen::inRange(0, 3);
    int k = *rc::gen::inRange(0, 100);
    bool ofClosedCase = *rc::gen::weightedElement<bool>({{1, true}, {2, false}});
    void show(std::ostream& os) const override;
    void act(Days& sut) const override;
};

// A stored case voucher opened in its modification window and saved again
// with another date or amount: a closing, a refund or an expense voucher.
struct ModifyCaseVoucher : Step {
    int which = *rc::gen::inRange(0, 3);
    int k = *rc::gen::inRange(0, 100);
    bool moveDate = *rc::gen::arbitrary<bool>();
    int days = *rc::gen::inRange(-40, 40);
    bool newAmount = *rc::gen::arbitrary<bool>();
    qint64 paise = *genPaise();
    void show(std::ostream& os) const override;
    void act(Days& sut) const override;
};

// A stored case opened in the case window and saved again: its date moved,
// or another hirer chosen.
struct ModifyCase : Step {
    int k = *rc::gen::inRange(0, 100);
    int days = *rc::gen::inRange(-60, 60);
    bool otherParty = *rc::gen::weightedElement<bool>({{1, true}, {3, false}});
    void show(std::ostream& os) const override;
    void act(Days& sut) const override;
};

// A running case taken over from books kept before (the Old Case window),
// or a stored one saved again with its date moved or another hirer. In the
// first year the clerk agrees to replace the hirer's opening balance; in
// the next its balance is added to the opening carried from the first.
struct OldCase : Step {
    bool modify = *rc::gen::weightedElement<bool>({{1, true}, {2, false}});
    int k = *rc::gen::inRange(0, 100);
    bool otherParty = *rc::gen::arbitrary<bool>();
    int day = *genDay();
    void show(std::ostream& os) const override;
    void act(Days& sut) const override;
};

// ---------------------------------------------------------------------------
// Vouchers, masters and bills
// ---------------------------------------------------------------------------

// A payment, receipt, journal or contra voucher.
struct PlainVoucher : Step {
    int type = *rc::gen::inRange(0, 4);
    int day = *genDay();
    qint64 paise = *genPaise();
    bool typedNumber = *rc::gen::weightedElement<bool>({{1, true}, {4, false}});
    qint64 number = *rc::gen::oneOf(rc::gen::inRange<qint64>(1, 30), rc::gen::element<qint64>(999999999999LL));
    bool hirer = *rc::gen::arbitrary<bool>();
    void show(std::ostream& os) const override;
    void act(Days& sut) const override;
};

struct DeletePlainVoucher : Step {
    int k = *rc::gen::inRange(0, 100);
    void show(std::ostream& os) const override;
    void act(Days& sut) const override;
};

// The account master: a group or an account added.
struct NewMaster : Step {
    bool group = *rc::gen::weightedElement<bool>({{1, true}, {2, false}});
    int name = *rc::gen::inRange(0, 9);
    int parent = *rc::gen::inRange(0, 200);
    bool ownGroup = *rc::gen::arbitrary<bool>();
    bool opening = *rc::gen::arbitrary<bool>();
    bool credit = *rc::gen::arbitrary<bool>();
    qint64 paise = *genPaise();
    void show(std::ostream& os) const override;
    void act(Days& sut) const override;
};

// A stored account of the walk's opened in the account master: renamed,
// its opening balance changed, or deleted (refused while lines name it).
struct ChangeAccount : Step {
    int k = *rc::gen::inRange(0, 100);
    int what = *rc::gen::inRange(0, 3);
    int name = *rc::gen::inRange(0, 9);
    qint64 paise = *genPaise();
    void show(std::ostream& os) const override;
    void act(Days& sut) const override;
};

// A debit or credit note of the voucher window.
struct Note : Step {
    bool credit = *rc::gen::arbitrary<bool>();
    int day = *genDay();
    int debit = *rc::gen::inRange(0, 100);
    int other = *rc::gen::inRange(0, 100);
    bool split = *rc::gen::arbitrary<bool>();
    qint64 paise = *genPaise();
    qint64 part = *genPaise();
    bool typedNumber = *rc::gen::weightedElement<bool>({{1, true}, {4, false}});
    bool emptyNumber = *rc::gen::weightedElement<bool>({{1, true}, {5, false}});
    qint64 number = *rc::gen::oneOf(rc::gen::inRange<qint64>(1, 30), rc::gen::element<qint64>(999999999999LL));
    void show(std::ostream& os) const override;
    void act(Days& sut) const override;
};

// A combined payment or receipt.
struct Combined : Step {
    bool receipt = *rc::gen::arbitrary<bool>();
    int day = *genDay();
    std::vector<std::pair<int, qint64>> lines = *rc::gen::container<std::vector<std::pair<int, qint64>>>(
        *rc::gen::inRange(1, 4), rc::gen::pair(rc::gen::inRange(0, 100), genPaise()));
    bool bank = *rc::gen::arbitrary<bool>();
    bool typedNumber = *rc::gen::weightedElement<bool>({{1, true}, {4, false}});
    qint64 number = *rc::gen::oneOf(rc::gen::inRange<qint64>(1, 30), rc::gen::element<qint64>(999999999999LL));
    void show(std::ostream& os) const override;
    void act(Days& sut) const override;
};

// A stored voucher of the walk opened in its modification window and saved
// again: another date, amount or number.
struct ModifyVoucher : Step {
    int k = *rc::gen::inRange(0, 100);
    bool moveDate = *rc::gen::arbitrary<bool>();
    int days = *rc::gen::inRange(-120, 120);
    bool newAmount = *rc::gen::arbitrary<bool>();
    qint64 paise = *genPaise();
    int numberChange = *rc::gen::inRange(0, 3); // kept, emptied, typed
    qint64 number = *rc::gen::inRange<qint64>(1, 30);
    void show(std::ostream& os) const override;
    void act(Days& sut) const override;
};

// A purchase or purchase-return bill, new, saved again or deleted.
struct PurchaseBillStep : Step {
    int action = *rc::gen::weightedElement<int>({{4, 0}, {1, 1}, {1, 2}}); // new, modify, delete
    int k = *rc::gen::inRange(0, 100);
    bool purchaseReturn = *rc::gen::weightedElement<bool>({{1, true}, {3, false}});
    int purchaseType = *rc::gen::inRange(1, 4);
    int day = *genDay();
    qint64 price = *rc::gen::oneOf(
        rc::gen::element<qint64>(1, 123410, 234520, 250), rc::gen::inRange<qint64>(1, 10000000));
    int qty = *rc::gen::inRange(1, 50);
    bool secondItem = *rc::gen::arbitrary<bool>();
    int sundries = *rc::gen::inRange(0, 8); // freight, discount, VAT: a bit each
    qint64 freight = *genPaise();
    int numberKind = *rc::gen::inRange(0, 3); // proposed, empty, typed
    qint64 number = *rc::gen::oneOf(rc::gen::inRange<qint64>(1, 30), rc::gen::element<qint64>(999999999999LL));
    void show(std::ostream& os) const override;
    void act(Days& sut) const override;
};

// A salesman bill, new, saved again or deleted.
struct SalesmanBillStep : Step {
    int action = *rc::gen::weightedElement<int>({{4, 0}, {1, 1}, {1, 2}}); // new, modify, delete
    int k = *rc::gen::inRange(0, 100);
    int day = *genDay();
    bool proposedPeriod = *rc::gen::arbitrary<bool>();
    int from = *genDay();
    int length = *rc::gen::inRange(0, 366);
    bool typedNumber = *rc::gen::weightedElement<bool>({{1, true}, {4, false}});
    qint64 number = *rc::gen::inRange<qint64>(1, 20);
    void show(std::ostream& os) const override;
    void act(Days& sut) const override;
};

// The numbering window: a type's scheme changed; the clerk answers the
// question of a renumbering Yes or No.
struct ChangeNumbering : Step {
    int column = *rc::gen::inRange(0, 8);
    int scheme = *rc::gen::inRange(0, 6);
    bool yes = *rc::gen::weightedElement<bool>({{3, true}, {1, false}});
    void show(std::ostream& os) const override;
    void act(Days& sut) const override;
};

// The options window: the hire-charges posting switched while cases run.
struct SwitchPosting : Step {
    bool atReceipt = *rc::gen::arbitrary<bool>();
    void show(std::ostream& os) const override;
    void act(Days& sut) const override;
};

// Two clerks on one voucher: clerk A opens a stored voucher (a payment or
// the like, a refund, an expense voucher, a closing, an installment
// receipt, a purchase or a salesman bill); clerk B deletes it or saves it
// with another date, or (a plain voucher) with only an amount or a line
// changed; clerk C perhaps saves a new voucher; then A saves what
// the window shows, or deletes it.
struct TwoClerksOneVoucher : Step {
    int kind = *rc::gen::inRange(0, 7);
    int k = *rc::gen::inRange(0, 100);
    bool newest = *rc::gen::arbitrary<bool>();
    bool changed = *rc::gen::arbitrary<bool>(); // B saves it again rather than deleting it
    bool amountOnly = *rc::gen::arbitrary<bool>(); // B's save changes only an amount or a line (a plain voucher)
    int days = *rc::gen::element(-3, -1, 1, 2, 5);
    bool thirdClerk = *rc::gen::weightedElement<bool>({{3, true}, {1, false}});
    bool deletes = *rc::gen::arbitrary<bool>(); // A deletes rather than saves
    qint64 paise = *genPaise();
    void show(std::ostream& os) const override;
    void act(Days& sut) const override;
};

// ---------------------------------------------------------------------------
// The year end
// ---------------------------------------------------------------------------

// The Change Financial Year window, the company closed: the first run makes
// the next year, every run after brings it up to what the first year's
// books say now. The walk then goes on in either year.
struct ChangeFinancialYear : Step {
    bool intoNextYear = *rc::gen::arbitrary<bool>();
    void apply(Walked& m) const override { m.nextYear = true; }
    void show(std::ostream& os) const override;
    void act(Days& sut) const override;
};

// The change run again once the next year is there; the walk stays in the
// year it is in.
struct RerunYearChange : YearEndStep {
    void show(std::ostream& os) const override;
    void act(Days& sut) const override;
};

// Old Case in the next year: a case the first year leaves running taken
// over under its number and hirer, with what the first year leaves unpaid
// of its installments and the hirer's opening balance as it stands.
struct TakeOverCase : YearEndStep {
    int k = *rc::gen::inRange(0, 100);
    int day = *rc::gen::inRange(0, 60);
    // The hirer has an Old Case of a number of its own keyed first, beside
    // his carried opening.
    bool besideOwn = *rc::gen::arbitrary<bool>();
    void show(std::ostream& os) const override;
    void act(Days& sut) const override;
};

// A late entry of the first year once the next year is there: a receipt, a
// refund, a rebate, a charge or a receipt deleted, of a case the next year
// took over where there is one.
struct LateEntry : YearEndStep {
    int kind = *rc::gen::inRange(0, 5); // receipt, refund, rebate, charge, receipt deleted
    int k = *rc::gen::inRange(0, 100);
    ReceiptInputs receipt = genReceiptInputs();
    RefundInputs refund{false, *rc::gen::arbitrary<bool>(), false, true, *rc::gen::inRange(0, 365), *genPaise()};
    ExpenseInputs charge{*rc::gen::inRange(0, 20), false, false, *rc::gen::arbitrary<bool>(), *genDay(),
        *genPaise(), *rc::gen::element<qint64>(0, 0, 50000, 1)};
    void show(std::ostream& os) const override;
    void act(Days& sut) const override;
};

// The next year's Old Case of a case taken over opened and saved again: as
// it stands, or as the clerk would bring it from the year before (its
// installments what that year leaves unpaid, its actual balance the
// hirer's opening as it stands); a case the change listed is settled so,
// the next year's receipts of installments the first year paid deleted
// first where the refusal names them.
struct OldCaseAgain : YearEndStep {
    int k = *rc::gen::inRange(0, 100);
    bool asTheClerkWouldBringIt = *rc::gen::arbitrary<bool>();
    void show(std::ostream& os) const override;
    void act(Days& sut) const override;
};

// A case keyed under the number of a case of the other year: in the next
// year, an Old Case of another hirer under the number of a running case of
// the first year (which the next year takes over under it); in the first
// year, a running case of a hirer under the number the next year has taken
// over for him already (his balance is carried there once). Both refused.
struct CaseOfTheOtherYear : YearEndStep {
    bool inFirstYear = *rc::gen::arbitrary<bool>();
    int k = *rc::gen::inRange(0, 100);
    int day = *rc::gen::inRange(0, 300);
    void show(std::ostream& os) const override;
    void act(Days& sut) const override;
};

// Company > Backup and Company > Restore of the year the walk is in.
struct BackupAndRestore : Step {
    void show(std::ostream& os) const override;
    void act(Days& sut) const override;
};

// The change run again at the day's end when the first year has written
// since, judged as a step.
void bringNextYearUpToDate(Days& sut);

// ---------------------------------------------------------------------------
// What the steps share
// ---------------------------------------------------------------------------

QString accountName(qint64 id);
// The k-th case of the year's model, counted round; nothing without cases.
ModelCase* pickCase(ModelYear& m, int k);
// The hirer of a case's vouchers when the clerk picks the other one.
qint64 otherParty(qint64 party);

// The roads a step shares with a late entry of the first year.
void receiptOn(Days& sut, ModelCase& c, const ReceiptInputs& in);
void refundOn(Days& sut, ModelCase& c, const RefundInputs& in);
void chargeOn(Days& sut, ModelCase& c, const ModelCase& of, const ExpenseInputs& in);
void deleteReceipt(Days& sut, qint64 id);
// An Old Case of a number of its own (the running case fixture's figures)
// for the hirer, keyed in the next year: its balance is added to his
// opening carried from the first year.
void oldCaseOfItsOwn(Days& sut, qint64 party, const QDate& date);
// A new Old Case as the model holds it once saved: its balance set on its
// hirer's opening, or added to it (adds).
void newOldCaseInModel(ModelYear& m, const cases::OldCaseRecord& o, const cases::SaveResult& saved, qint64 actual,
    bool adds);
// A payment from the bank to the salesman, numbered as its window proposes.
void payment(Days& sut, const char* what, qint64 paise);
// The vouchers of the year's model that the test tells apart.
bool isPlain(const QString& type);
// The lines of a voucher on the followed accounts, debit positive.
QMap<qint64, qint64> followedLines(const QList<vouchers::PostingLine>& lines);

// Why the model says a save against the case must be refused, and the road
// through a fault it is on; nothing when it may be saved.
struct Verdict {
    std::optional<QString> refuse;
    std::optional<Road> road;
    bool skip() const { return road && !walks(*road); }
};
// A voucher of the case saved in the year the walk is in.
Verdict caseVoucherVerdict(const Days& sut, const ModelCase& c);
// What is left to refund of the deposit and to rebate of the hire charges,
// over both years for a case taken over.
Verdict refundVerdict(const Days& sut, const ModelCase& c, bool rebate, qint64 amount, qint64 exceptVoucher);
Verdict chargeVerdict(const Days& sut, const ModelCase& c, int installmentNo, qint64 exceptVoucher);
// A voucher of the case deleted (not its closing).
Verdict deleteVerdict(const Days& sut, const ModelCase& c);

} // namespace randomdays
