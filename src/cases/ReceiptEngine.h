#pragma once
// The installment receipt engine: everything a receipt window does with the
// books, as plain code that no widget type enters. The receipt windows
// (frmInstallmentReceiptWithInterest and its two earlier forms) are thin
// forms over it: they copy their boxes into the structures below, call the
// routines and show what comes back.
//
// The road of a receipt:
//   LookUpCase        the case row of a typed case number, its party and
//                     salesman (and whether the number is stored twice);
//   ReadCaseBalances  the four balance figures of the case and its party;
//   SplitReceivedAmount  the amount received, divided between the party's
//                     dues beyond the case and the installments;
//   ListOutstandingInstallments / AllocateOverInstallments /
//   AllocateOverTickedInstallments  the installments still due, oldest first,
//                     and the installment part spread over them;
//   SaveReceipt       the receipt voucher, its two lines, one Receipt row per
//                     ticked installment with the installment's running
//                     totals, the 'HP Charges' voucher and the link, in one
//                     transaction;
//   DeleteReceipt     the receipt and its 'HP Charges' voucher removed and the
//                     running totals of the whole case recomputed, in one
//                     transaction;
//   ReceiptPrintingRow  the printed receipt's row of the work table.
//
// Lines of the installment list are held as the list shows them: texts. The
// allocation writes texts as the list shows them ("400.00" after the
// allocation over all lines, the plain "400" after the one over the ticked
// lines) and the save reads every cell by its leading number.
//
// Hire charges. Each installment carries HireChargesAmt; its running totals
// are ON1 (received), ON3 (hire-charge part, at most HireChargesAmt, filled
// first) and ON2 (capital part). A line's hire-charge figure is the part of
// the installment's hire charges not yet covered (HireChargesAmt - ON3); what
// a receipt books for a line as hire charges (Receipt.ON2) is that figure, but
// at most the amount the receipt allocates to the line, so that an
// installment paid in several receipts never books more hire charges than it
// carries. The 'HP Charges' voucher of a receipt is the sum of those amounts;
// it is written in the receipt-based variant only.

#include "cases/CaseVoucherEntry.h"
#include "data/Figure.h"
#include "data/LoadedRecord.h"
#include "platform/ProgramError.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace receipts {

inline const QString kInstallmentReceipt = QStringLiteral("Installment Receipt");
inline const QString kHPCharges = QStringLiteral("HP Charges");
// The hire-charges account credited by every 'HP Charges' voucher.
inline constexpr qint64 kHireChargesAccount = 26;
// The VoucherNumbering column that numbers installment receipts.
inline const QString kNumberingColumn = QStringLiteral("Receipt");

// Messages of the engine's refusals and of the windows over it.
inline const QString kCaseDoesNotExist = QStringLiteral("Case does not exist");
inline const QString kInvalidCaseNoTitle = QStringLiteral("Invalid Case No.");
inline const QString kEnterReceiptAmount = QStringLiteral("Please Enter Receipt Amount");
inline const QString kEnterValidCaseNo = QStringLiteral("Please Enter a Valid Case No.");
inline const QString kChooseValidPaymentMode = QStringLiteral("Please Choose a Valid Payment Mode");
inline const QString kEnterAmountFirst =
    QStringLiteral("Please Enter Amount Received before adjusting in installments");
inline const QString kAmountNotValidTitle = QStringLiteral("Amount is not valid");
inline const QString kVchNoExists = QStringLiteral("Vch No. Already exists");
inline const QString kEnterValidVchNo = QStringLiteral("Please Enter a Valid Vch No.");
inline const QString kPartsDoNotAddUp =
    QStringLiteral("Ledger and installment amounts do not add up to the Receipt Amount. Please split the amount again.");
inline const QString kEnterValidAmount = QStringLiteral("Please enter a valid amount");
inline const QString kAllocationDoesNotAddUp = QStringLiteral(
    "The amounts adjusted in the installments do not add up to the installment amount. Please adjust it again.");
inline const QString kLinesNotOfCase =
    QStringLiteral("The installments shown are not of this case. Please look up the case again.");
inline const QString& kPartyNotOfCase = casevouchers::kPartyNotHirer;
inline const QString kDeleteQuestion = QStringLiteral("Are you sure you want to Delete this Voucher?");
inline const QString kVoucherDeleted = QStringLiteral("Voucher Deleted.");
inline const QString kPrintQuestion = QStringLiteral("Do you want to Print..?");
inline const QString kPrintTitle = QStringLiteral("Print Receipt");
// The warning of a case number that two cases carry.
QString DuplicateCaseNoText(const QString& caseNo);
// The refusal of a receipt whose installment another user received against
// after the list was shown ("dd-MM-yyyy" due date).
QString ReceivedMeanwhileText(const QString& installmentNo, const QString& dueDate);
// The refusal of lines that would take more than the installment has
// outstanding.
QString MoreThanOutstandingText(const QString& installmentNo, const QString& dueDate, double outstanding);

// ---------------------------------------------------------------------------
// Case lookup and balances
// ---------------------------------------------------------------------------

struct CaseFound {
    qint64 caseId = 0;        // txtCaseID: the case's VoucherID
    qint64 accountId = 0;     // txtAccountID
    QString accountName;      // txtAccountName
    double salesmanId = 0;    // txtSalesmanID (ON1; 0 when empty)
    QString salesmanName;     // txtSalesmanName (OT1; empty when empty)
    int casesWithNumber = 1;  // how many 'New Case'/'Old Case' rows carry the number
};

// The first 'New Case' or 'Old Case' row (lowest VoucherID) whose CaseNo is
// the text, compared as stored; with a caseId (a case chosen in the case
// search), that case among them. Nothing when there is none. Throws
// db::SqlError.
std::optional<CaseFound> LookUpCase(const QString& caseNo, qint64 caseId = 0);

// The vehicle of the case (KeyNo, EngineNo, ChasisNo, VehicleNo as stored;
// Null reads empty); nothing when the case row is not there. Throws
// db::SqlError.
struct CaseVehicle {
    QString keyNo, engineNo, chasisNo, vehicleNo;
};
std::optional<CaseVehicle> ReadCaseVehicle(qint64 caseId);

// The four figures of the balance lines, all on one footing: as on the date
// (lines and receipts dated up to and including it). A positive figure is a
// debit.
struct CaseBalances {
    Figure caseBalance;      // lblCaseBalance "Case Balance: ": the case value less the receipts
    Figure ledgerBalance;    // txtBalance, lblBalance "Ledger Balance: ": the party's ledger
    Figure installmentDue;   // lblInstallmentDue "Inst. Due: "
    // lblLedgerBal "Ledger Bal: ": the party's dues beyond the case, what he
    // owes outside every one of his running cases (other charges, a penal
    // charge, an opening balance, what a closed case left): the ledger less
    // the case balance and the balance of each of his other cases opened
    // and not closed by the date, each as the ledger carries it (a case that
    // books its hire charges on its receipts has not posted the hire charges
    // still unbooked on the date, nor its contingency deposit). Another
    // case's installments, due or not, are never dues beyond this one.
    Figure ledgerDues;
    // What the hirer's other running cases carry in his ledger on the date
    // (the part of ledgerBalance that is neither this case nor a due beyond
    // every case).
    Figure otherCases;
};
// Each figure shows its own failure in the standard error box and counts as 0.
CaseBalances ReadCaseBalances(qint64 caseId, qint64 accountId, const QDate& date);
// "label" + absolute amount rounded to 2 decimals (halves to even) "#,##0.00" +
// " Dr." for 0 and more, " Cr." below 0 (the side in whole paise).
QString BalanceLine(const QString& label, const Figure& figure);

// What the lookup shows after the balances (the installment list or one of
// the overdue-charge grids) is chosen by cases::LoadOverdueGridChoice
// (cases/OverdueCharges.h).

// ---------------------------------------------------------------------------
// Split of the amount received
// ---------------------------------------------------------------------------

struct Split {
    // The text for txtLedgerAmt, or nothing: the box keeps what it held.
    std::optional<QString> ledgerPart;
    QString installmentPart; // txtAmount
};
// dues: the party's dues beyond the case on the receipt date (the ledgerDues
// of ReadCaseBalances); received: the amount received. Parts "0.00"; with no
// dues (or an advance) the ledger part is "0.00", never a part left from an
// earlier split.
Split SplitReceivedAmount(double received, double dues);
// The clerk's own ledger part of the amount received: the part typed (none
// below 0, none above the amount received) and the rest to the
// installments, both "0.00".
Split MoveToLedgerPart(double received, double ledgerTyped);
// The dues beyond the case, unrounded (an empty figure counts as 0): the
// ledgerDues of ReadCaseBalances.
double DuesBeyondCase(qint64 caseId, qint64 accountId, const QDate& date);

// ---------------------------------------------------------------------------
// Installment list and allocation
// ---------------------------------------------------------------------------

// One line of the installment list lv1, cell by cell.
struct InstallmentLine {
    QString dueDate;        // line text "dd-MM-yyyy"
    QString installmentNo;  // sub-item 1
    QString installmentId;  // sub-item 2 (hidden)
    QString outstanding;    // sub-item 3 "Ins. Balance": due before this receipt
    QString allocated;      // sub-item 4 "Adjusted Amt."
    QString balance;        // sub-item 5 "Balance Amt."
    QString hireCharges;    // sub-item 6 (hidden): hire charges not yet covered
    bool ticked = false;
};

// The case's installments with something still due (InstallmentAmt - ON1
// above 0; an empty ON1 counts as 0), ordered by InstallmentDate,
// InstallmentNo, InstallmentID. Throws db::SqlError.
// fixedDecimals: "Ins. Balance" written "0.00" (the earlier receipt windows)
// instead of plain.
QList<InstallmentLine> ListOutstandingInstallments(qint64 caseId, bool fixedDecimals = false);

// The stored receipt's lines (Receipt rows, every figure "0.00", all ticked;
// plainFigures: the figures as stored, "1500" and "0"). Throws db::SqlError.
QList<InstallmentLine> StoredReceiptLines(qint64 receiptId, bool plainFigures = false);

// Allocation of the installment part over all lines, oldest first; a line
// paid in full takes its outstanding text, the first line not covered the
// rest rounded "0.00", the lines after it "0.00"; lines that receive
// something (or are paid off) are ticked, none is unticked. False, with
// nothing changed but every tick taken off, when the amount is 0 in whole
// paise.
bool AllocateOverInstallments(QList<InstallmentLine>& lines, double amount);
// The same over the ticked lines only, the partial amount unrounded; ticks
// stay as they are. False (and every tick taken off) when the amount is 0 in
// whole paise.
bool AllocateOverTickedInstallments(QList<InstallmentLine>& lines, double amount);

// What the receipt books as hire charges for a line: its hire-charge figure,
// but at most the amount allocated to it.
double LineHireCharges(const InstallmentLine& line);
// The same for a line of a case booking its hire charges at receipt, of
// whose "Hire Charges" leftToBook is not booked yet: never more than that
// (nothing once it is 0 or less).
double LineHireCharges(const InstallmentLine& line, double leftToBook);
// The 'HP Charges' total of the ticked lines (unrounded).
double ReceiptHireCharges(const QList<InstallmentLine>& lines);

// ---------------------------------------------------------------------------
// Receipt number, payment mode
// ---------------------------------------------------------------------------

// The number proposed when the number box is entered for a new receipt:
// under "Automatic" the next number of the receipts' series (the
// installment receipts and the expense vouchers an overdue grid raised for
// a receipt not yet saved: numbering::NextReceiptNumber). Throws
// db::SqlError.
std::optional<qint64> ProposeReceiptNumber();
// Under "Manual": a non-empty number another installment receipt (other
// than exceptVoucherId) carries, or the expense vouchers an overdue grid
// raised for the receipt of another case than caseId, awaiting it. Throws
// db::SqlError.
bool ReceiptNumberTaken(const QString& numberText, qint64 exceptVoucherId = 0, qint64 caseId = 0);
// The scheme is "Not Required": the number box is greyed.
bool ReceiptNumberNotRequired();
// The payment mode's own group is one that pays by cheque (12, 28, 99, 100,
// 16, 17). False for 0 and for an account that is not there.
bool ShowsChequeDetails(qint64 paymentAccountId);
// The payment modes of the receipt windows: the accounts of the cash and bank
// groups 11, 12, 28 and of every group below them at any depth, by name (key,
// name). Throws db::SqlError.
QList<std::pair<qint64, QString>> CashAndBankAccounts();

// ---------------------------------------------------------------------------
// Save
// ---------------------------------------------------------------------------

// Everything the save reads from a receipt window.
struct ReceiptEntry {
    qint64 caseId = 0;            // txtCaseID
    QString caseNo;               // txtCaseNo
    qint64 accountId = 0;         // txtAccountID (the party)
    QString accountName;          // txtAccountName
    double salesmanId = 0;        // txtSalesmanID
    QString salesmanName;         // txtSalesmanName
    qint64 paymentAccountId = 0;  // cboAccountName1's item data
    QString paymentAccountName;   // cboAccountName1's text
    QDate date;                   // dtpDate
    QString vchNo;                // txtVchNo as typed (0 when empty)
    QString receiptNo;            // txtReceiptNo -> GRRRNo
    QString longNarration;        // txtLongNarration
    double installmentPart = 0;   // txtAmount -> TotalAmount
    double ledgerPart = 0;        // txtLedgerAmt -> ItemsAmount
    double overduePart = 0;       // txtOverdueAmt -> BillSundryAmount
    QString chequeNo;             // txtChequeNo -> PurchaseBillNo
    QString chequeDate;           // txtDated -> PurchaseBillDate
    QString bankName;             // txtBankName -> DescriptionOfItems
    QList<InstallmentLine> lines; // lv1; the ticked lines are paid
    // The live window's hire-charge columns: Receipt.ON2 and the
    // PurchaseTypeID link. The earlier receipt windows write neither in the
    // normal variant; in the receipt-based one every receipt writes its 'HP
    // Charges' voucher, its rows' ON2 and the link, whichever window saves.
    bool postHireCharges = true;
    // The amount received as the window's receipt-amount box shows it;
    // nothing when the window has no such box or it is empty (the parts are
    // then the amount received).
    std::optional<double> amountShown;
    // The expense vouchers the window's overdue-charges grid raised for this
    // receipt (cases::SaveExpenseVouchers): they carry its number.
    QList<qint64> chargeVoucherIds;

    double amountReceived() const { return installmentPart + ledgerPart + overduePart; }
};

// Where the window puts the focus after a refusal. Installments: the
// installment list is no longer the case's as it stands; the window loads
// the case again, then the focus goes to the amount.
enum class ReceiptField { None, Amount, CaseNo, Party, PaymentMode, VchNo, Installments, Date };

// A refusal: nothing was written; the window shows the text (information
// icon) and puts the focus on the field.
class ReceiptRefused : public ProgramError {
public:
    ReceiptRefused(const QString& text, ReceiptField field);
    QString text() const { return description(); }
    ReceiptField field() const { return m_field; }

private:
    ReceiptField m_field;
};

struct SavedReceipt {
    qint64 voucherId = 0;   // the receipt's VoucherID
    qint64 hpChargesId = 0; // the 'HP Charges' voucher's, 0 when none was written
    double vchNo = 0;       // the number stored
    double hireCharges = 0; // its amount (0 when none was written)
};

// The checks of the save before anything is written, first refusal: amount
// received 0, the parts not adding up to the amount shown, the ticked lines'
// allocations not adding up to the installment part, no case id, the case id
// and number not belonging together, a party other than the case's, a date
// before the case, a case closed already (casevouchers::CheckCaseRules), a ticked
// line whose installment is not the case's, no payment mode, one that is not
// an account or a payment-mode name that is not that account's, and a
// number that is no whole number from 1 (an empty box, or 0, takes the next
// number under every scheme that numbers). Every amount is compared
// as it is booked: in whole paise (each part, each line). Throws
// db::SqlError.
std::optional<ReceiptRefused> CheckReceipt(const ReceiptEntry& entry);

// Saves a new receipt in one transaction: the checks again, the amounts
// rounded to whole paise (the parts, each ticked line), the number (taken
// in the receipts' series, numbering::TakeReceiptNumber: afresh under
// "Automatic" and "Daily", an empty box or 0 taking the next number under
// every scheme that numbers; a number used meanwhile under "Manual" throws
// ReceiptRefused with kVchNoExists; the number of the expense vouchers its
// grid raised, chargeVoucherIds, is its own), the hire-charges account tested
// when the receipt books hire charges, then the receipt voucher with its
// credit (party) and debit (payment mode, under its stored name) lines of
// the amount received, one Receipt row per ticked line each followed by its
// installment's totals, the 'HP Charges' voucher (party debited, account 26
// credited) when the hire charges are not 0, and the link. The 'HP Charges'
// voucher is written only for a case entered in the receipt-based variant
// (cases::BooksHireChargesAtReceipt, whatever the option says now), from any
// window: for a case entered in the normal one the opening entries have
// already credited account 26 with the whole hire charges. Each ticked line's hire charges are read afresh: the
// installment's HireChargesAmt less what its stored receipts booked (ON2).
// The party and payment mode are written under their stored names, the
// salesman is the case's, and each Receipt row takes its installment's number
// and due date as stored: the entry carries what the user typed and chose,
// the figures of the books are read here, inside the transaction. The
// expense vouchers its grid raised for it (those of chargeVoucherIds that
// are the case's and await their receipt) then take its number and name it
// in PurchaseTypeID.
// Inside the transaction each ticked line's installment is read again: when
// its outstanding amount is no longer the line's "Ins. Balance" (another
// user has received against it since the list was shown) the receipt is
// refused with ReceivedMeanwhileText (field Installments), and when the lines
// would take more than it has outstanding, with MoreThanOutstandingText; so
// no installment ever receives more than its amount, however many users
// save at once. Throws ReceiptRefused, db::SqlError or a posting refusal;
// nothing is kept then.
SavedReceipt SaveReceipt(const ReceiptEntry& entry);

// Recomputes ON1, ON2 and ON3 of the installment from all its Receipt rows:
// ON1 the total received, ON3 that total up to HireChargesAmt, ON2 the rest.
// An installment without receipts is left alone (used after a new receipt).
void UpdateInstallmentTotals(qint64 installmentId);
// The same rule for every installment of the case, those without receipts
// returning to 0 (used after a deletion).
void RecomputeCaseInstallmentTotals(qint64 caseId);

// ---------------------------------------------------------------------------
// Stored receipt: load and delete
// ---------------------------------------------------------------------------

struct StoredReceipt {
    qint64 voucherId = 0;
    QString transactionType;
    QString vchNo;            // plain
    QDate date;
    QString longNarration;
    qint64 accountId = 0;
    QString accountName;
    qint64 paymentAccountId = 0;
    QString paymentAccountName; // AccountName1
    qint64 caseId = 0;
    QString caseNo;
    QString receiptAmount;    // TotalAmount + ItemsAmount, plain
    QString installmentPart;  // TotalAmount, plain
    QString ledgerPart;       // ItemsAmount, plain
    QString overduePart;      // BillSundryAmount, plain
    QString chequeNo;
    QString chequeDate;
    QString bankName;
    QString receiptNo;        // GRRRNo
    QString salesmanId;       // empty when Null
    QString salesmanName;
    QString hpChargesId;      // PurchaseTypeID; empty when Null or 0
    QList<InstallmentLine> lines;
    records::Loaded loaded;   // what a delete of it checks
};
// The stored 'Installment Receipt' voucher; nothing when there is none.
// Throws db::SqlError.
std::optional<StoredReceipt> LoadReceipt(qint64 voucherId);

// Deletes the receipt the window loaded (its Tran, Voucher and Receipt rows)
// and its 'HP Charges' voucher (its Voucher and Tran rows), then recomputes
// the totals of every installment of the case, in one transaction. The
// receipt must be stored as it was loaded (records::ChangedByAnotherUser
// otherwise, nothing deleted). linkedId is the 'HP
// Charges' voucher the window loaded; it is removed only when it is the
// receipt's, and the receipt's own 'HP Charges' voucher is removed even when
// the window knew none. The case is the one the stored receipt names
// (caseId when the row has none). The expense vouchers saved with it stay,
// awaiting a receipt again (numbering::kAwaitingReceipt) with the number it
// had. A receipt of a closed case is refused as its save is
// (ReceiptRefused, casevouchers::AlreadyClosedText), tested inside the
// transaction. Throws db::SqlError.
void DeleteReceipt(const records::Loaded& receipt, qint64 linkedId, qint64 caseId);

// ---------------------------------------------------------------------------
// Printed receipt
// ---------------------------------------------------------------------------

// What the printed receipt takes from the window, as shown.
struct ReceiptPrint {
    QDate date;
    QString vchNo;
    QString receiptNo;
    QString caseNo;
    QString accountName;
    QString paymentAccountName;
    QString receiptAmount; // txtReceiptAmount
    QString installmentPart;
    QString ledgerPart;
    qint64 caseId = 0;
    // The stored receipt printed (0 for an entry not stored): its amounts
    // are printed as its voucher holds them, not as the boxes show them.
    qint64 voucherId = 0;
    // The wider row of the first receipt window: T7-T10 the total and the
    // three parts "0.00", N5, N6, the salesman and disbursement (T17, T19),
    // the next installment due (T18, T20: the first unticked line), the
    // installments paid (M2) and the party's address block (T21-T27).
    bool wide = false;
    QString overduePart;
    qint64 accountId = 0;
    QList<InstallmentLine> lines;
};
// The layout the printed receipt is drawn by (reports/<name>.json), over
// Printing of the company list.
inline const QString kReceiptLayout = QStringLiteral("InstallmentReceipt");
// The cells of the one row (T1-T9, N2-N4, M1, the case's vehicle T11-T16 and
// the company block c1-C9; the wider row adds its columns). The amounts and
// their words are a stored receipt's as saved (print.voucherId); an entry
// not stored prints its parts, the amount received their sum where
// receiptAmount is empty. Reads the company database. Throws db::SqlError.
QList<std::pair<QString, QVariant>> ReceiptPrintingCells(const ReceiptPrint& print);
// Opens the company list afresh and replaces the rows of its Printing with
// the one row, in one transaction. False when the company list could not be
// opened (its opener has shown the error). Throws db::SqlError.
bool FillReceiptPrintingRow(const ReceiptPrint& print);
// AskForBillPrinting is "Y" (in any case). Throws db::SqlError.
bool AskToPrintReceipt();

} // namespace receipts
