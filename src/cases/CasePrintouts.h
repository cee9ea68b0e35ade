#pragma once
// The printouts of the case window's "Printing" tab: the loan card, the case
// documents (filled with the stored case or blank) and the customer profile.
// Each function here writes the work table its printout reads, in one
// transaction, and tells the window what to show; it shows nothing itself.
//
//   - Loan card: one row of Printing in the company list per row of the
//     schedule grid, built from what the window shows (the case need not be
//     saved), drawn by reports/LoanCard.json in the loan-card window.
//   - Case documents: the company list's Voucher copy is emptied; with the
//     case's details the stored case row is copied into it by position (every
//     column but the first, which keeps the copy's default), and the document's
//     layout is drawn over it by the report viewer. A blank document is the
//     same layout over the emptied copy.
//   - Customer profile with details: the same copy, then the stored case row
//     with the party photo's path in Filename into the scratch database's
//     Voucher, drawn by reports/Catalogue.json in the catalogue window.
//
// The window then, by the outcome:
//
//     if (out.refusal)  -> message box with its text and icon, nothing more
//     if (out.failure)  -> msg::standardError(number, description, tail)
//     if (out.casePhotoPath) CasePhotoPath = *out.casePhotoPath;
//     PrintShow::ReportFile -> printing::showReportFile(out.reportFile, out.params)
//     PrintShow::LoanCard   -> LoanCardPending, Timer2 (opens frmReport1)
//     PrintShow::Catalogue  -> CataloguePending, Timer1 (opens frmReport)
//
// The company list and the scratch database are opened afresh for every print
// through OpenCompaniesDatabase and OpenCakeConnection; when one cannot be
// opened, the opener has shown its own box and the outcome shows nothing.

#include "cases/CaseRecord.h"
#include "platform/MessageBox.h"
#include "reports/PrintingTables.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace cases {

enum class PrintShow {
    Nothing,    // nothing to show (a request that ends silently, or a failure)
    ReportFile, // the report viewer over reportFile with params
    LoanCard,   // the loan-card window frmReport1
    Catalogue,  // the catalogue window frmReport (the customer profile)
};

// A failure for the standard error box; what was written before it stays.
struct PrintFailure {
    long number = 0;
    QString description;
    msg::Tail tail = msg::Tail::Standard;
};

struct PrintOutcome {
    PrintShow show = PrintShow::Nothing;
    QString reportFile;     // PrintShow::ReportFile: the layout's name (reports/<name>.json)
    QVariantMap params;     // PrintShow::ReportFile: the company block ({param:CompanyName}, ...)
    // The window's CasePhotoPath, set only when a row carrying the photo was written.
    std::optional<QString> casePhotoPath;
    std::optional<CaseRefusal> refusal;
    std::optional<PrintFailure> failure;
};

// ---------------------------------------------------------------------------
// Loan card
// ---------------------------------------------------------------------------

inline const QString kAccountNotValid = QStringLiteral("Account Name is not Valid");

// What the case window shows, as it shows it.
struct LoanCardInput {
    QString caseNo;           // txtCaseNo            -> T1
    qint64 partyId = 0;       // cboAccountName item data (0: none chosen)
    QString partyName;        // cboAccountName text  -> T2 (T3-T6 from its Account row)
    QDate commenceDate;       // dtpDate              -> T7 "dd-MM-yyyy"
    QString loanAmount;       // txtDisbursment       -> T8 (text as shown)
    QString installments;     // txtNoOfInstallments  -> T9
    QString interestRate;     // txtInterestRate      -> T10
    QString salesman;         // cboSalesmanName      -> T11
    QString make;             // cboMake              -> T12
    QString model;            // cboModel             -> T13
    QString engineNo;         // txtEngineNo          -> T14
    QString chasisNo;         // txtChasisNo          -> T15
    QString article;          // cboArticleName       -> T16
    QString photo1;           // txtPhoto1            -> M1
    QString gName1, gAddress1, gCity1, gMobile1; // txtGName1, txtGAddress1, cboGCity1, txtGMobile1 -> T17-T20
    QString gName2, gAddress2, gCity2, gMobile2; // txtGname2, txtGAddress2, cboGCity2, txtGMobile2 -> T22-T25
    // The schedule grid's cell texts, row by row, columns 0 ("EMI No.") to 6
    // ("Investment Bal."); a missing cell reads as empty.
    QList<QStringList> grid;
};

// The input for a stored case as the window shows it after loading it
// (numbers written plain, the grid's rows in installment order).
LoanCardInput LoanCardInputOf(const CaseRecord& record);

// The check the window makes before a loan card: no party chosen gives
// "Account Name is not Valid" (error icon, focus on the party list).
std::optional<CaseRefusal> LoanCardRefusal(const LoanCardInput& input);

// The rows of the loan card, in grid order: n1 the row's position from 0, N2
// and N4-N8 the numbers read from the cells (the number at the start of the
// text, blanks skipped), T21 the due date's text, the party's address from
// its Account row (empty when the row is missing) and the company block
// c1-C9. Reads the company database; throws db::SqlError.
QList<printing::Row> LoanCardRows(const LoanCardInput& input);

// The loan card: refuses without a party; otherwise empties Printing of the
// company list and writes the rows in one transaction (a grid without rows
// leaves the table empty and still shows the window). casePhotoPath is the
// photo path when at least one row was written. A failure rolls back and comes
// back for the standard error box with the trailing-blank tail.
PrintOutcome PrintLoanCard(const LoanCardInput& input);

// ---------------------------------------------------------------------------
// Case documents
// ---------------------------------------------------------------------------

enum class DocumentMode {
    CaseDetails, // optCaseDetails "Print case details"
    Blank,       // optBlank "Print Blank Forms"
};

struct CaseDocument {
    int index = 0;        // cmdPrint index
    QString caption;      // the button's caption
    QString detailsFile;  // the report file with case details (empty: the customer profile)
    QString blankFile;    // the report file of the blank form
    QString layout;       // the layout drawing both (reports/<layout>.json)
};

inline constexpr int kCaseDocumentCount = 21;
inline constexpr int kCustomerProfileIndex = 20;
// The layout of the customer profile with case details (the catalogue window's).
inline const QString kCatalogueLayout = QStringLiteral("Catalogue");

// The 21 documents, by index.
const QList<CaseDocument>& CaseDocuments();

// The index of a document by one of its report files ("Form 30_1.rpt",
// "Acknowledgement", any letter case, with or without ".rpt"), or by its
// layout's name; nothing for a name no document has.
std::optional<int> CaseDocumentIndex(const QString& reportFile);

// The layout a print of the document is drawn by: its own, and for the
// customer profile with details the catalogue's. Empty for an index outside
// 0 to 20.
QString CaseDocumentLayout(int index, DocumentMode mode);

// The company block the documents print in their heading, read from the
// company database's Company row: CompanyName, Address, Address2, City,
// Phone, Mobile, Email, TINNo, CSTNo (empty texts when there is no row).
QVariantMap DocumentCompanyParams();

// The document button (index 0 to 20) with the chosen option, for the case
// voucherId the window shows (0: none stored) and the photo path in
// txtPhoto1. Empties the company list's Voucher copy in every case; with
// details and voucherId 0 it stops there, silently (show Nothing). With
// details it copies the stored case row (none when it is gone: the document
// prints without data); the customer profile then also fills the scratch
// database and shows the catalogue. Each database is written in one
// transaction. An index outside 0 to 20 is a failure.
PrintOutcome PrintCaseDocument(int index, DocumentMode mode, qint64 voucherId, const QString& photo1);

// The two fills on their own (the connections must be open). Each returns the
// number of case rows copied (0 or 1) and throws db::SqlError or ProgramError
// (a copy table whose columns do not match the case row's) after rolling back.
int CopyCaseToCompanies(qint64 voucherId, bool withCase);
int CopyCaseToCake(qint64 voucherId, const QString& photo1);

} // namespace cases
