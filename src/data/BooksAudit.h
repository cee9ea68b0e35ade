#pragma once
// The books audit: the invariants a company's books hold whichever window
// wrote them, checked on a company database and reported breach by breach.
// It only reads; a file written by an older version that breaks a rule is
// reported all the same, and so is one without the Voucher columns later
// versions added (read as empty). Every decision on money is taken in whole paise
// (amounts::Paise).
//
// The rules, each with its number:
//  1 lines:        every voucher's lines balance; no line of 0 (or of no
//                  side); every line names an existing account and carries
//                  that account's own name; every date inside the company's
//                  books; no stored amount with a fraction of a paisa; no
//                  account on both sides of a voucher of the double-entry
//                  and combined kinds.
//  2 numbers:      no voucher number 0 where its kind is numbered, under
//                  every scheme but "Not Required"; every number a whole
//                  number from 0 to 999,999,999,999; no two
//                  vouchers of one numbered series with one number (the
//                  expense vouchers raised together from one receipt's
//                  overdue grid, of one case and date, share the receipt's;
//                  under "Separate" a sale's series is its sale type's input
//                  tax credit); a number kept over a change of scheme
//                  (NumberKept) is judged by the scheme it was given under,
//                  two numbers by the scheme of the later one; an 'HP
//                  Charges' voucher, and an expense voucher saved with its
//                  installment receipt (naming it in PurchaseTypeID), carry
//                  the receipt's number; expense vouchers awaiting their
//                  receipt are in the receipts' series; cases are numbered
//                  by their case numbers (or, where a row holds none, by
//                  VchNo).
//  3 installments: what the receipts took of an installment (and of its hire
//                  charges) is at most that part; its received totals are
//                  those of its receipts; a receipt's installment part is
//                  the sum of its rows, and the rows are of its case; each
//                  row carries its installment's number and due date and
//                  what it had outstanding (at most its amount), takes at
//                  most that and leaves the rest; receipts, their 'HP
//                  Charges' vouchers and their rows name the case's hirer;
//                  an installment has at most one expense voucher, of its
//                  own case and hirer.
//  4 cases:        hire charges booked in the ledger as the case's basis
//                  says, never more than its Hire Charges; the basis is
//                  recorded ("booked" for an Old Case); refunds (Refund and
//                  Close a Case) never exceed the deposit; a closed case has
//                  exactly one closure, not before its last receipt; an Old
//                  Case's balance equals its schedule (or with its
//                  difference); a New Case's installments add up to what
//                  its hirer is debited with (PlanRepaysCase: less their
//                  contingency parts, its loan and hire charges, or its
//                  agreed value); a post-dated cheque carries its number, an
//                  attachment its document's name.
//  3, 4 case vouchers (a pass of their own): the party line of every
//                  voucher naming a case (receipt, 'HP Charges', expense
//                  voucher, refund, closing) posts to the case's hirer
//                  what the voucher's Receipt rows, parts or charges take
//                  (one that takes something and posts no line is named);
//                  rebates (Refund and Close a Case) within the hire
//                  charges; every voucher of a case dated on or after the
//                  case and none after its closing; a closed case keeps no
//                  more unreceived than the case balance its closing
//                  recorded, and no voucher of it was saved after its
//                  closing (a larger key) but the closing itself; a case
//                  booking its hire charges at receipt has, once nothing is
//                  outstanding, booked exactly the hire charges it must
//                  book, each receipt whose rows took hire charges has
//                  exactly one 'HP Charges' voucher, and each 'HP Charges'
//                  voucher is the hire-charge parts its receipt took; the
//                  Contingency Deposit account is never in debit for a
//                  case: its refunds (and its vouchers' debits of the
//                  account) stay within what the books hold of its deposit
//                  (a new case's opening entries; a running case taken
//                  over its recorded deposit, none when it books its hire
//                  charges at receipt), and a refund of the deposit (a
//                  Refund against it, a closing that refunds it) debits
//                  that account, to which the deposit was credited, with
//                  what it refunds; a rebate of hire charges (a Refund
//                  'Rebate', a closing that rebates) debits the Rebate
//                  account with what it rebates; no voucher of an Old Case that the year
//                  change marked for the clerk to settle (CasesToSettle)
//                  was saved after the mark while it stands.
//  5 masters:      groups exist and reach a primary group without a cycle;
//                  no two masters of a kind with one name (their
//                  masternames::normalForm equal without regard to case);
//                  every account, article (an Old Case's, or any by its key:
//                  a New Case's is free text), paper and salesman a stored
//                  row names exists under that name; the masters a
//                  master window saves hold their names in the stored form
//                  (masternames::normalForm, no control or invisible
//                  character).
//  6 totals:       the trial balance as on the last date has equal sides, and
//                  no balance falls outside the final accounts' group trees.
//  7 carried:      the next year's opening balances are this year's closing
//                  balances; a company the company list holds has a user,
//                  and its financial year there is the one in its file.
//                  Across the year end too: the year's result and its stock
//                  open the next year together at what this year closes them
//                  at (its income, expense, stock and Profit & Loss A/c
//                  balances with the opening stock value: the Profit & Loss
//                  A/c opens at the old one plus the year's result); the
//                  stock accounts open at the closing stock the items
//                  carried; each item opens at (or was carried with) its
//                  closing stock; a running case taken over ('Old Case' of
//                  the party and number of a case of this year) books over
//                  both years no more than its hire charges (a paisa an
//                  installment aside), and once it has nothing outstanding
//                  exactly its hire charges (so aside); holds as pending
//                  the installments this year left unpaid, each at what is
//                  left of it; its actual balance is what this year closes
//                  its hirer at (the carried opening, other dues in it) and
//                  the hire charges its receipts book what this year left
//                  unbooked of the case's (so aside).

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace booksaudit {

enum class Rule {
    // 1
    LineBalance,
    LineAmount,
    LineAccount,
    LineName,
    Date,
    WholePaise,
    AccountBothSides,
    // 2
    NumberMissing,
    NumberTwice,
    NumberNotWhole,
    NumberOfItsReceipt,
    // 3
    InstallmentOverTaken,
    InstallmentTotals,
    ReceiptRows,
    ReceiptInstallment,
    ReceiptParty,
    ExpenseVoucher,
    // 4
    HireChargesBooked,
    HireChargesBasis,
    RefundOverDeposit,
    Closure,
    OldCaseBalance,
    NewCasePlan,
    ChequeNumber,
    AttachmentName,
    // The case vouchers' own pass (3 and 4).
    CaseVoucherParty,
    RebateOverHireCharges,
    CaseVoucherDate,
    HireChargesAtReceipt,
    ListedCaseVoucher,
    ClosedCase,
    DepositInDebit,
    DepositRefundAccount,
    RebateAccount,
    // 5
    GroupTree,
    MasterNameTwice,
    MasterNamed,
    MasterNameForm,
    // 6
    TrialBalance,
    BalanceSheet,
    // 7
    CarriedBalance,
    ListedCompany,
    CarriedResult,
    CarriedStock,
    CarriedItem,
    TakenOverHireCharges,
    TakenOverInstallments,
    TakenOverPlanBooked,
    TakenOverOpening,
    TakenOverRefunds,
    TakenOverRebates,
    TakenOverCharges,
    TakenOverClosedCase,
    TakenOverDeposit,
    RunningCaseCarried,
};

// The rule's number (1 to 7) and its name as the texts give it ("1 line name").
int ruleNumber(Rule rule);
QString ruleName(Rule rule);
// Every rule, in order.
QList<Rule> allRules();

struct Breach {
    Rule rule;
    QString text; // the rows and the figures
    qint64 voucherId = 0;
    qint64 caseId = 0;
    qint64 installmentId = 0;
    qint64 accountId = 0;
    // "rule 1 line name: voucher 12, account 5: ..."
    QString line() const;
};

struct Report {
    QList<Breach> breaches;
    // What was set aside and why (accounts an Old Case take-over gave their
    // opening balance, for the carried balances).
    QStringList notes;
    bool sound() const { return breaches.isEmpty(); }
    // One breach a line.
    QString text() const;
    bool has(Rule rule) const;
};

// Audits the company database open under the connection (rules 1 to 6).
// Throws db::SqlError when the file cannot be read. A large file is read
// over several threads, as audit(connection, threads) reads it.
Report audit(const QString& connection);
// The same over this many threads: the others each read over a connection
// of their own on the file, all of one moment with this connection (a
// transaction open on it, a file not on disk or a commit while the threads
// open keeps the whole audit on this thread). The report is the one a
// single thread gives.
Report audit(const QString& connection, int threads);

// Rule 7: the next year, open under its own connection, against this year.
Report auditCarried(const QString& thisYear, const QString& nextYear);

// Rule 7: the company list (open under its connection) against the company
// file its record companyId names (open under its own connection).
Report auditListed(const QString& companyList, qint64 companyId, const QString& company);

} // namespace booksaudit
