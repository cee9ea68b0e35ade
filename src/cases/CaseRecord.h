#pragma once
// The hire-purchase case as it is stored: its 'New Case' row of Voucher, the
// rows that hang on its VoucherID (Installments, PDC, PaperHirer, PaperG1,
// PaperG2, Attachments) and its opening entries in Tran. The case window
// frmNewCase fills a CaseRecord from its controls and hands it to SaveNewCase
// or UpdateCase; LoadCase gives it back a CaseRecord to show. No window code
// here: the window does every conversion between a control and a field.
//
// Values, not texts. A number box is stored as its numeric value (the window
// reads it with vouchers::NumericValue and shows a loaded value with
// vouchers::PlainNumber, unformatted); a check box as a bool ('Y'/'N' in the
// table; only 'Y' counts as set); a picker as a QDate; a list as its item
// data (an AccountID, 0 when no row is chosen) plus its text. A stored Null
// loads as 0, an empty text or an invalid QDate.
//
// Transactions. SaveNewCase, UpdateCase and DeleteCase each run in one
// transaction on the company database (BEGIN IMMEDIATE); every key
// (VoucherID, InstallmentID) and the duplicate test of the case number are
// taken inside it. On any failure everything is rolled back and the call
// throws: CaseRefused for a refusal with its message (nothing written), or
// db::SqlError / ProgramError for a failure, which the window shows in the
// standard error box. A call that returns has committed.
//
// Field names follow the columns of Voucher (in lower camel case) and the
// controls named beside them; the generic columns are named by their use.

#include "cases/InstallmentSchedule.h"
#include "cases/PlanBoxes.h"
#include "data/LoadedRecord.h"
#include "platform/MessageBox.h"
#include "platform/ProgramError.h"
#include "vouchers/VoucherPosting.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace cases {

inline const QString kNewCase = QStringLiteral("New Case");

// ---------------------------------------------------------------------------
// The parts of a case
// ---------------------------------------------------------------------------

// One of the eight reminder pairs (check box and picker). The date is stored
// only while remind is set; otherwise the date column is left empty and a
// loaded pair has an invalid date (the picker keeps its opening default).
struct ReminderDate {
    bool remind = false; // chk...: Remind... column 'Y'
    QDate date;          // dtp...: the date column
};

// One row of the schedule grid `Grid` (columns 0 to 7).
struct InstallmentRow {
    double installmentNo = 0;   // col 0 "EMI No."        InstallmentNo
    // col 1 "Due Date" as the grid holds it: "dd-MM-yyyy" (read day from
    // characters 1-2, month 4-5, year 7-10, any separators). The save refuses
    // a row whose text makes no date, naming its "EMI No.". A loaded row has
    // its InstallmentDate written "dd-MM-yyyy".
    QString dueDate;            //                        InstallmentDate
    double installmentAmt = 0;  // col 2 "EMI Amount"     InstallmentAmt
    double hireChargesAmt = 0;  // col 3 "Hire Charges"   HireChargesAmt
    double contingencyAmt = 0;  // col 4 "Contingency"    ContingencyAmt
    double capitalAmt = 0;      // col 5 "Principle Amt." CapitalAmt
    double capitalBalance = 0;  // col 6 "Investment Bal." CapitalBalance
    // col 7 (hidden) "InstallmentID": the stored key of a loaded row, kept by
    // an update so that receipts stay attached; 0 for a row the plan
    // calculation made, which gets a new key at save.
    qint64 installmentId = 0;
};

// One post-dated cheque (list `lv3`: text, sub-item 1), both as typed.
// PDCDate keeps the text; OD1 gets the date read day first, and stays empty
// when the text is empty or makes no date. Loaded in PDCNo order (as text).
struct ChequeRow {
    QString pdcNo;   // txtPDCNo   -> PDCNo
    QString pdcDate; // txtPDCDate -> PDCDate (and OD1)
};

// One attached document (list `lv2`: text, sub-items 1 and 2), as typed.
// Loaded in the order stored.
struct AttachmentRow {
    QString documentName; // txtDocumentName -> DocumentName
    QString description;  // txtDescription  -> Description
    QString path;         // txtPath         -> Path
};

// One paper of the Paper master in a papers list (`LV4` hirer -> PaperHirer,
// `lv5` guarantor 1 -> PaperG1, `lv6` guarantor 2 -> PaperG2). The save
// writes one row per entry, ticked or not. LoadCase and PaperList give one
// entry per paper of the current master, in PaperName order.
struct PaperRow {
    qint64 paperId = 0;  // hidden column: PaperID
    QString paperName;   // item text:     PaperName
    bool received = false; // tick:        Received 'Y' / 'N'
};

// The sums of the grid's columns 2 to 5 over the rows, unrounded, as the
// plan check of the save compares them (SumPlanColumns of the schedule).
PlanTotals PlanTotalsOf(const QList<InstallmentRow>& rows);

// ---------------------------------------------------------------------------
// The case record
// ---------------------------------------------------------------------------

struct CaseRecord {
    // Key and header ------------------------------------------------------
    qint64 voucherId = 0;                // txtVoucherID: 0 for a case not yet stored
    // The stored case as the window loaded it (LoadCase, LoadOldCase): what
    // a save of it (voucherId not 0) checks is still stored.
    records::Loaded loaded;
    QString transactionType = kNewCase;  // txtTransactionType (a save always stores "New Case")
    QString caseNo;                      // txtCaseNo -> CaseNo (text) and VchNo (its leading number)
    // The number ProposeCaseNumber gave the box, as text (empty when none).
    // When caseNo still equals it and another user has saved a case with
    // that number meanwhile, the save takes the next number afresh instead
    // of refusing (SaveResult::caseNo tells which number was stored).
    QString proposedCaseNo;
    QDate date;                          // dtpDate -> Date ("Commence Date")

    // Party, payment mode, salesman -------------------------------------
    qint64 accountId = 0;                // cboAccountName item data -> AccountID
    QString accountName;                 // cboAccountName text     -> AccountName
    qint64 accountId1 = 0;               // cboAccountName1 item data -> AccountID1
    QString accountName1;                // cboAccountName1 text     -> AccountName1
    QString chequeNo;                    // txtChequeNo -> ChequeNo
    bool advance = false;                // chkAdvance  -> Advance
    qint64 salesmanId = 0;               // cboSalesmanName item data -> ON1 (0 for "N.A.")
    QString salesmanName;                // cboSalesmanName text      -> OT1 ("N.A." when chosen)
    double commissionPercentage = 0;     // txtCommissionPercentage -> ON2

    // Finance details ----------------------------------------------------
    double costOfVehicle = 0;            // txtCostOfVehicle     -> CostOfVehicle
    double initialHire = 0;              // txtInitialHire       -> InitialHire
    double fileCharges = 0;              // txtFileCharges       -> FileCharges
    double fos = 0;                      // txtFOS               -> FOS
    double insurancePrepaid = 0;         // txtInsurancePrepaid  -> InsurancePrepaid
    double agreedValue = 0;              // txtAgreedValue       -> AgreedValue

    // Installment terms --------------------------------------------------
    double noOfInstallments = 0;         // txtNoOfInstallments  -> NoOfInstallments
    double interestRate = 0;             // txtInterestRate      -> InterestRate
    double disbursment = 0;              // txtDisbursment       -> Disbursment (loan amount)
    double hireCharges = 0;              // txtHireCharges       -> HireCharges
    double contingencyDeposit = 0;       // txtContingencyDeposit -> ContingencyDeposit
    double advanceReceipt = 0;           // txtAdvanceReceipt    -> AdvanceReceipt ("Advance EMI")
    QString calculationMethod = QStringLiteral("Flat"); // cboCalculationMethod -> CalculationMethod ("IRR"/"Flat")
    double installmentFirst = 0;         // txtInstallmentFirst  -> InstallmentFirst
    double installmentRest = 0;          // txtInstallmentRest   -> InstallmentRest
    QDate installmentDueDate;            // dtpDueDate           -> InstallmentDueDate
    QDate expiryDate;                    // dtpExpiryDate        -> ExpiryDate (invalid when stored empty)
    double irr = 0;                      // txtIRR               -> IRR
    double contingencyRate = 0;          // txtContingencyRate   -> ContingencyRate
    double hireChargesFirst = 0;         // txtHireChargesFirst  -> HireChargesFirst
    double hireChargesRest = 0;          // txtHireChargesRest   -> HireChargesRest
    double fosFirst = 0;                 // txtFOSFirst          -> FOSFirst
    double fosRest = 0;                  // txtFOSRest           -> FOSRest
    bool serviceTax = false;             // chkServiceTax        -> ServiceTax

    // Overdue charges ----------------------------------------------------
    double overdueHireMoney = 0;         // txtOverdueHireMoney  -> OverdueHireMoney
    double graceDays = 0;                // txtGraceDays         -> GraceDays
    double overdueLedger = 0;            // txtOverdueLedger (hidden) -> OverdueLedger

    // Article and vehicle ------------------------------------------------
    QString articleName;                 // cboArticleName -> ArticleName (ArticleID is always 0)
    bool newArticle = false;             // chkNewArticle  -> NewArticle
    ReminderDate clearanceDate;          // chkClearanceDate/dtpClearanceDate -> RemindClearanceDate/ClearanceDate
    QString make;                        // cboMake        -> Make
    QString model;                       // cboModel       -> Model
    QString engineNo;                    // txtEngineNo    -> EngineNo
    QString chasisNo;                    // txtChasisNo    -> ChasisNo
    QString keyNo;                       // txtKeyNo       -> KeyNo
    QString vehicleNo;                   // txtVehicleNo   -> VehicleNo
    QString dealerName;                  // cboDealerName  -> DealerName
    QString dealerAddress;               // cboDealerAddress -> DealerAddress
    QString billNo;                      // txtBillNo      -> BillNo
    QString billDate;                    // txtBillDate    -> BillDate (text as typed)

    // Endorsement and repossession ---------------------------------------
    bool endorsed = false;               // chkEndorsed    -> Endorsed
    ReminderDate endorsedDate;           // chkEndorsedDate/dtpEndorsedDate -> RemindEndorsedDate/EndorsedDate
    QString rcPosition;                  // txtRCPosition  -> RCPosition
    QString distt;                       // txtDistt       -> Distt
    QString parked;                      // txtParked      -> Parked
    ReminderDate reposessionDate;        // chkReposessionDate/dtpRepossessionDate -> RemindReposessionDate/ReposessionDate
    ReminderDate releaseDate;            // chkReleaseDate/dtpReleaseDate -> RemindReleaseDate/ReleaseDate

    // Insurance, permit, road tax, fitness, accident ---------------------
    QString insuranceCompany;            // cboInsuranceCompany -> InsuranceCompany
    QString agentName;                   // cboAgentName   -> AgentName
    ReminderDate renewalDate;            // chkRenewalDate/dtpRenewalDate -> RemindRenewalDate/RenewalDate
    QString insuranceCoverNote;          // txtInsuranceCoverNote -> InsuranceCoverNote
    QString policyNo;                    // txtPolicyNo    -> PolicyNo
    double insuranceAmount = 0;          // txtInsuranceAmount -> InsuranceAmount
    double premium = 0;                  // txtPremium     -> Premium
    QString permitNo;                    // txtPermitNo    -> PermitNo
    ReminderDate permitValidUpto;        // chkValidUpto/dtpValidUpto -> RemindValidUpto/PermitValidUpto
    QString nature;                      // txtNature      -> Nature
    QString route;                       // txtRoute       -> Route
    ReminderDate fitnessPassedUpto;      // chkFitnessPassedUpto/dtpFitnessPassedUpto -> RemindFitnessPassedUpto/FitnessPassedUpto
    ReminderDate roadTaxPaidUpto;        // chkRemindRoadTaxPaidUpto/dtpRoadTaxPaidUpto -> RemindRoadTaxPaidUpto/RoadTaxPaidUpto
    bool includeDP = false;              // chkIncludeDP   -> IncludeDP
    QString accidentDate;                // txtAccidentDate -> AccidentDate (text as typed)
    QString claimReceivedOn;             // txtClaimReceivedOn -> ClaimReceivedOn (text as typed)

    // Guarantors ----------------------------------------------------------
    QString gName1, gAddress1, gCity1, gOccupation1, gPhone1, gMobile1; // txtGName1, txtGAddress1, cboGCity1, ...
    QString gName2, gAddress2, gCity2, gOccupation2, gPhone2, gMobile2; // txtGname2, txtGAddress2, cboGCity2, ...

    // Personal particulars of the hirer (columns added by the sign-in
    // upgrade; written only where the table has them) ---------------------
    QString fullName;                    // txtFullName     -> FullName
    QString fatherName;                  // txtFatherName   -> FatherName
    QString resiAddress, resiPhone, resiMobile; // txtResiAddress, txtResiPhone, txtResiMobile
    QString busiAddress, busiPhone, busiMobile; // txtBusiAddress, txtBusiPhone, txtBusiMobile
    QString teleOffice;                  // txtTeleOffice   -> TeleOffice
    QString po;                          // txtPO           -> PO
    QString policeStn;                   // txtPoliceStn    -> PoliceStn
    QString railwayStn;                  // txtRailwayStn   -> RailwayStn
    QString maritalStatus;               // txtMaritalStatus (editable list) -> MaritalStatus
    QString dependents;                  // txtDependents   -> Dependents (text)
    QString language;                    // txtLanguage     -> Language
    QString businessExp;                 // txtBusinessExp  -> BusinessExp
    QString age;                         // txtAge          -> Age (text)
    QString occupation;                  // txtOccupation   -> Occupation

    // Scheme ("Scheme Details"); duePayment and total as UpdateSchemeTotals
    // worked them out ------------------------------------------------------
    double productValue = 0, loanAmount = 0, duePayment = 0, tempNo = 0, insurance = 0, processingFees = 0,
           steepniFees = 0, rc = 0, coating = 0, alloyWheels = 0, extendedWarranty = 0, advanceEMI = 0,
           securityDeposits = 0, total = 0; // txtProductValue ... txtTotal -> the column of the same name
    double slipNo = 0;                   // txtSlipNo -> SlipNo
    QString securityChequeNo;            // txtSecurityChequeNo -> SecurityChequeNo
    QString bank;                        // txtBank   -> Bank

    // Photos: file paths only (hidden txtPhoto1..3) -------------------------
    QString photo1;                      // party photo      -> OM1
    QString photo2;                      // guarantor photo  -> OM2
    QString photo3;                      // guarantor photo  -> OM3

    // Side tables ---------------------------------------------------------
    QList<InstallmentRow> installments;  // Grid          -> Installments
    QList<ChequeRow> cheques;            // lv3           -> PDC
    QList<AttachmentRow> attachments;    // lv2           -> Attachments (and OM4/OM5 summaries)
    QList<PaperRow> papersHirer;         // LV4           -> PaperHirer
    QList<PaperRow> papersG1;            // lv5           -> PaperG1
    QList<PaperRow> papersG2;            // lv6           -> PaperG2

    // Read by LoadCase only; never written by a save ------------------------
    // The date of the case's 'Close Case' voucher (invalid when not closed):
    // lblClosed shows "Closed On : " and it as "dd-MM-yyyy".
    QDate closedOn;
    // True when an 'Installment Receipt' or 'Expense Voucher' names the case:
    // the window disables fraInstallmentDetails, fraFinance, fraInstallments
    // and fraInstallmentPlan. UpdateCase makes the same test afresh.
    bool financeLocked = false;
};

// ---------------------------------------------------------------------------
// Refusals
// ---------------------------------------------------------------------------

// The control a refusal sends the focus back to.
enum class CaseField {
    None,          // focus unchanged
    Party,         // cboAccountName
    PaymentMode,   // cboAccountName1
    Date,          // dtpDate
    CaseNo,        // txtCaseNo
    Installments,  // Grid (row: CaseRefusal::row)
    Finance,       // the finance boxes (txtAgreedValue)
    DueDate,       // dtpDueDate
    CaseBalance,   // txtCaseBalance (a running case)
    ActualBalance, // txtActualBalance (a running case)
    Difference,    // txtDifferenceAmt (a running case)
};

// A refusal: shown in an OK-only box with its icon and its title (empty: the
// box has no title of its own); nothing has been written.
struct CaseRefusal {
    QString text;
    msg::Icon icon = msg::Icon::Information;
    QString title;
    CaseField field = CaseField::None;
    int row = -1; // the grid row for CaseField::Installments
    // The installment it names, for a running case's list of installments,
    // ticked or not (0: none).
    double installmentNo = 0;
};

// The refusal of a figure that is not a book amount: the too-large message
// (amounts::TooLargeMessage) for one at or beyond the limit, else
// "Please enter a valid amount".
QString AmountRefusalText(double value);

// A refusal pointing at a control (and, for the installments, a grid row).
CaseRefusal RefusalAt(const QString& text, msg::Icon icon, CaseField field, int row = -1);

// The refusal of a stored case's save that brings another plan than its
// locked schedule (a case with receipts or expense vouchers), or figures
// that schedule no longer adds up to.
inline const QString kPlanLockedText = QStringLiteral(
    "Installments have been received against this case: its plan cannot be changed.\r"
    "Load the case again and keep its Finance Details");

class CaseRefused : public ProgramError {
public:
    explicit CaseRefused(CaseRefusal refusal);
    const CaseRefusal& refusal() const { return m_refusal; }

private:
    CaseRefusal m_refusal;
};

// ---------------------------------------------------------------------------
// Checks before a save (the New/Save/Update button), in the window's order
// ---------------------------------------------------------------------------

// The six checks of the Save/Update button, first failure returned:
// party chosen ("Account Name is not Valid"), payment mode chosen ("Please
// Choose a Valid Payment Mode"), date inside the session CurrentSessionID
// (both ends included), then the plan check CheckPlanTotals of the grid's
// column sums (PlanTotalsOf) against the plan the case's figures build
// (PlanBoxesOf). Then the checks this system adds: the first installment
// is not due before the commence date (kDueDateBeforeCommenceText), every
// installment row has a due date that reads as a date, and the opening
// entries balance at 2 decimals. The session row is read here; a missing one
// throws db::SqlError. The case number is tested by the save itself, inside
// its transaction (CaseNumberTaken may be called while typing).
inline const QString kDueDateBeforeCommenceText =
    QStringLiteral("The 1st Inst. Date cannot be before the Commence Date.");
std::optional<CaseRefusal> CheckCase(const CaseRecord& record, const PlanTotals& totals);

// The plan figures of the case as its boxes hold them (the rate box counted
// as filled; the window sets interestRateEmpty from the box itself).
PlanBoxes PlanBoxesOf(const CaseRecord& record);
// The case with every amount (the money columns of the case row and the
// installment rows' amounts) taken in whole paise, once
// (amounts::TakenInPaise: half away from zero as the decimal text reads,
// 42,635.995 is 42,636.00 and 43,168.945 is 43,168.95, so an agreed value
// typed as the loan and the hire charges typed add up is still their sum);
// rates and counts as typed. The saves work on it, and the case window reads its boxes through
// it, so that every figure derived from an amount is derived from the
// amount the books hold.
CaseRecord CaseInPaise(CaseRecord record);
// True when the case's opening entries credit its contingency deposit: the
// normal variant (the option for a new entry, the case's own for a stored
// one); a case booked at receipt holds no deposit in the books, and its plan
// carries no contingency parts (PlanBoxes::depositInBooks).
bool CaseCreditsDeposit(const CaseRecord& record);

// ---------------------------------------------------------------------------
// Numbers
// ---------------------------------------------------------------------------

// The case number to propose: the largest VchNo of the 'New Case' and
// 'Old Case' rows, and of the running cases of the year before (this year
// takes them over under their numbers), plus 1 (rounded to a whole number),
// 1 when there is none.
// A full series is refused naming the case number box (box).
inline const QString kAgreementNoBox = QStringLiteral("Agreement No.");
inline const QString kCaseNoBox = QStringLiteral("Case No.");
qint64 ProposeCaseNumber(const QString& box = kAgreementNoBox);

// True when another case ('New Case' or 'Old Case', other than
// exceptVoucherId) carries the case number (CaseNo compared as text).
bool CaseNumberTaken(const QString& caseNo, qint64 exceptVoucherId = 0);

// The voucher number (VchNo) a running case is stored under, inside the
// save's transaction: the number its case number starts with; for a case
// number that starts with none ("OC/17"), the number the stored case carries
// already, else the next of the case series (ProposeCaseNumber), so that
// every running case taken over is numbered.
double CaseVoucherNumber(const QString& caseNo, qint64 voucherId);

// The case number a save stores, taken inside its transaction: the typed
// one, or, when it is the untouched proposal (proposedCaseNo) that another
// case took meanwhile, the next one. A typed number that another case
// carries throws CaseRefused ("Agreement No. X already exists"); a full
// series throws numbering::NumberOutOfRange naming the box. A new case, or a
// stored one given another number or party, is refused naming the case too
// where the number is that of a running case of the year before (the Old
// Case of its party excepted: its take-over), or the next year has taken
// over a case of the party and number already (otheryearcases); the
// proposal counts the year before's running cases (ProposeCaseNumber).
QString CaseNumberToStore(const CaseRecord& record, qint64 exceptVoucherId, const QString& box = kAgreementNoBox);

// ---------------------------------------------------------------------------
// Opening entries
// ---------------------------------------------------------------------------

// True when Options.PrintCompanyName holds exactly "Y": the receipt-based
// variant (hire charges follow the receipts). Throws when Options has no row.
// It chooses how a case entered now books its hire charges; a case already
// entered keeps its own way (BooksHireChargesAtReceipt).
bool ReceiptBasedSystem();

// How the stored case books its hire charges, fixed when it was entered,
// whatever the option says since: true when its installment receipts book
// them ('HP Charges' vouchers crediting Hire Charges), false when its
// opening entries credited them in full. A running case taken over ('Old
// Case') books at receipt only the hire charges that its balance is short of
// its installments by (schemaupgrade::OldCaseHireChargesToBookSql), when it
// was taken over in a company booking them at receipt; any other has them
// inside the balance that became its party's opening balance. Read from
// CaseHireChargesBasis; a
// case without a row there is read from its own postings
// (schemaupgrade::HireChargesBasisOfEntriesSql). Every road that books,
// proposes or works out a case's hire charges asks this, never the option.
// False for a key that is no case. Throws db::SqlError.
bool BooksHireChargesAtReceipt(qint64 caseId);

// Records how the case books its hire charges (inside the caller's
// transaction). Throws db::SqlError.
void RecordHireChargesBasis(qint64 caseId, bool atReceipt);

// The opening entries of the case, in the order written: the normal variant
// (party debited with AgreedValue + FileCharges + FOS + InsurancePrepaid;
// payment mode, 26, 62, 59, 60, 61 credited; advance as D 1 / C party) or
// the receipt-based one (party debited with Disbursment + charges; payment
// mode, 59, 60, 61 credited). Reads the stored names of the fixed accounts
// it names (a missing one throws).
QList<vouchers::PostingLine> OpeningEntries(const CaseRecord& record, bool receiptBased);

// ---------------------------------------------------------------------------
// The case row's columns
// ---------------------------------------------------------------------------

// Values as the case row stores them: a flag as "Y" or "N", a text as
// written (an empty text, never Null), a date from its "yyyy-MM-dd" start
// (Null reads as no date).
QVariant StoredFlag(bool on);
QVariant StoredText(const QString& s);
QDate ReadStoredDate(const QVariant& v);

// The columns every case row carries, new and running case alike: the
// figures of the plan, the party, guarantor, article and insurance texts,
// the flags and the reminders with their dates (an unticked reminder stores
// no date). `add` gets each column's name and stored value; `col` gives a
// column's stored value (invalid when the row has no such column).
void AddCommonCaseColumns(const CaseRecord& r, const std::function<void(const char*, const QVariant&)>& add);
void ReadCommonCaseColumns(CaseRecord& r, const std::function<QVariant(const char*)>& col);

// ---------------------------------------------------------------------------
// Load, save, update, delete
// ---------------------------------------------------------------------------

// The stored case with all its side tables, the papers lists of the current
// Paper master with their ticks, closedOn and financeLocked. Nothing when no
// Voucher row has that id. Throws db::SqlError on a failing query. A stored
// Null reads as 0 / empty / invalid date; nothing in the row stops the load.
std::optional<CaseRecord> LoadCase(qint64 voucherId);

// The papers lists of a new entry: every paper of the master, unticked.
QList<PaperRow> PaperList();

struct SaveResult {
    qint64 voucherId = 0; // the case's VoucherID
    QString caseNo;       // the number stored (another than record.caseNo when the proposal was taken afresh)
};

// Saves a new case (record.voucherId is ignored): runs CheckCase's date,
// party and row checks again inside the transaction, takes the VoucherID,
// refuses a case number another case has (or takes the proposal afresh, see
// CaseRecord::proposedCaseNo), writes the Voucher row, the side tables with
// new InstallmentIDs and the opening entries of the variant that
// Options.PrintCompanyName selects, stamped with the current session; the
// variant is recorded as the case's own (BooksHireChargesAtReceipt).
// The plan check (CheckPlanTotals of the rows against the case's figures)
// runs here too, whichever window or tool calls it, and the rule the books
// audit holds: the installments add up to what the hirer is debited with
// (PlanRepaysCase), else "Installment Plan Amount does not match with total
// loan amount + hire charges".
SaveResult SaveNewCase(const CaseRecord& record);

// Writes a stored case again under record.voucherId. The Voucher row is
// changed in place: the columns this record holds are written, every other
// column (Closed, ClosedOn, SessionID, SessionName, ...) keeps its value.
// Installments: rows with a stored InstallmentID of this case are updated in
// place (their ON1..ON3 and key kept), rows with 0 are added with new keys,
// stored rows no longer in the list are removed; while a receipt or expense
// voucher names the case (tested inside the transaction) the installments
// are not touched at all. PDC, papers and attachments are written anew; the
// opening entries are posted again, in the variant the case was entered with
// (BooksHireChargesAtReceipt), whatever the option says now. Rows that are
// written pass the plan check as SaveNewCase's do; while the installments
// are kept, the stored ones add up to what the case's figures debit its
// hirer with (PlanRepaysCase) unless those figures are the stored ones, else
// kPlanLockedText. New rows carry the case's stored
// session. Another party is refused (kPartyFixedByReceipts) once a receipt,
// expense voucher, refund or closing names the case, and a date after the
// first of them (DatedAfterItsVouchersText). Throws
// records::ChangedByAnotherUser when the case is no longer stored as the
// window loaded it (record.loaded), and db::SqlError 3021 when the row is no
// 'New Case'.
SaveResult UpdateCase(const CaseRecord& record);

// Why the case may not be deleted: a voucher of another type names it in
// CaseID (installment receipt, expense voucher, close-case, refund) or a
// Receipt row does; nothing when it may be.
std::optional<CaseRefusal> DeleteRefusal(qint64 voucherId);

// Deletes the case the window loaded: its Voucher row and its Installments,
// Tran, PDC, Attachments, PaperHirer, PaperG1 and PaperG2 rows, after testing
// DeleteRefusal again inside the transaction (throws CaseRefused). Throws
// records::ChangedByAnotherUser when the case is no longer stored as loaded;
// returns false when what was loaded is no 'New Case'.
bool DeleteCase(const records::Loaded& loaded);

// ---------------------------------------------------------------------------
// Side rows shared by the case windows (new and running cases)
// ---------------------------------------------------------------------------

// What every side row of a case copies from the case row.
struct CaseRowStamp {
    qint64 voucherId = 0;
    QString transactionType;
    QString caseNo;
    qint64 accountId = 0;
    QString accountName;
    QVariant sessionId;
    QVariant sessionName;
};

// Inside the caller's transaction: one Attachments row per entry.
void WriteCaseAttachments(const CaseRowStamp& stamp, const QList<AttachmentRow>& rows);
// Inside the caller's transaction: the case's Installments rewritten in
// place, as UpdateCase does (a row with a stored key of this case keeps it
// and its received totals; the others get new keys, consecutive in list
// order; stored rows not in the list are removed).
void WriteCaseInstallments(const CaseRowStamp& stamp, const QList<InstallmentRow>& rows);
// The stored installments of a case (InstallmentNo order) and its
// attachments (in the order stored), as LoadCase reads them.
QList<InstallmentRow> ReadCaseInstallments(qint64 voucherId);
QList<AttachmentRow> ReadCaseAttachments(qint64 voucherId);
// The date of the case's 'Close Case' voucher (invalid when there is none).
QDate CaseClosedOn(qint64 voucherId);
// True while an 'Installment Receipt' or 'Expense Voucher' names the case.
bool CaseHasReceiptsOrExpenses(qint64 voucherId);
// The refusal of a case date after the case's first voucher (a receipt,
// charge, refund or closing): "The case can not be dated after its first
// voucher (dd-MM-yyyy)".
QString DatedAfterItsVouchersText(const QDate& firstVoucher);
// The checks of a stored case (new or running) saved again, inside the
// save's transaction: another party than the stored one (storedParty) is
// refused once a receipt, expense voucher, refund or closing names the case
// (kPartyFixedByReceipts), and a date after the first of them
// (DatedAfterItsVouchersText). Throws CaseRefused.
void CheckStoredCaseChange(qint64 voucherId, qint64 storedParty, const CaseRecord& record);
// The refusal of a change of party once receipts, charges, refunds or the
// closing name the case: they are posted to its party.
inline const QString kPartyFixedByReceipts =
    QStringLiteral("Installments have been received or charged against this case\r"
                   "Its Party can not be changed");

} // namespace cases
