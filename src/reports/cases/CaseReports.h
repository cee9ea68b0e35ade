#pragma once
// The reports of one hire-purchase case: the case ledger (dues and
// installment receipts merged by date with a running balance), the statement
// of the party's account, the installment-wise case report with its letter,
// and the EMI table of the whole schedule with late-payment interest.
//
// Each report is built by one function over the case (or the account) and
// the period; the windows show the rows and print them. The case ledger, the
// case report and the EMI table are built for many cases at once by reading
// each table once for all of them and building the rows in memory; the
// one-case build is that build for one case. Amounts follow the
// Null rule of Figure: a Null amount leaves its cell empty and every total it
// enters empty. Database errors throw db::SqlError to the window.

#include "data/Figure.h"
#include "reports/PrintingTables.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace casereports {

// The 'New Case' or 'Old Case' row with that number (the first stored), the
// typed text bound as it is; nothing when no case has it.
struct FoundCase {
    qint64 voucherId = 0;
    qint64 accountId = 0;
    QString caseNo;
    QString accountName;
    QString investedPayment; // Disbursment less AdvanceReceipt, plain; empty when either is Null
    QString date;            // "dd-MM-yyyy"
    QString disbursment;     // "0.00"
    QString agreedValue;     // "0.00"
};
std::optional<FoundCase> FindCase(const QString& caseNo);

inline const QString kInvalidCaseTitle = QStringLiteral("Invalid Case No.");
// The case report windows show both lines; the EMI report the first alone.
inline const QString kInvalidCaseText = QStringLiteral("Case does not exist\rPlease Enter a Valid Case No. Again");
inline const QString kNoCaseText = QStringLiteral("Case does not exist");

// The number a text begins with ("." the decimal point); 0 for none.
double LeadingNumber(const QString& text);

// What a list was built for: its heading when printed.
struct BuiltFor {
    qint64 caseId = 0;
    qint64 accountId = 0;
    QString caseNo;
    QString accountName;
    QDate from;
    QDate to;
};

// ---- Case ledger ----------------------------------------------------------

struct CaseLedgerRow {
    QString date;
    QString type;   // "Op. Bal.", "Due" or "Receipt"
    QString number; // installment or receipt voucher number
    QString debit;
    QString credit;
    QString balance;
};

struct CaseLedger {
    BuiltFor builtFor;
    QList<CaseLedgerRow> rows;
    QString totalDr;
    QString totalCr;
    QString balance; // with " Dr." or " Cr."
};

// Opening: the case's overdue amount before the from-date (old-case
// difference and installments due before it, less installment receipts
// before it). Then the period's dues and installment receipts by date, a due
// before a receipt of the same date, each kind by number.
CaseLedger BuildCaseLedger(qint64 caseId, const QDate& from, const QDate& to);
// The ledgers of many cases over one period, one per key in the order given,
// each as BuildCaseLedger gives it; every table is read once for all of them.
QList<CaseLedger> BuildCaseLedgers(const QList<qint64>& caseIds, const QDate& from, const QDate& to);
inline constexpr int kCaseLedgerReport = 107;
printing::PrintJob CaseLedgerPrint(const CaseLedger& ledger);

// ---- Case statement -------------------------------------------------------

inline constexpr int kStatementColumns = 14;
struct CaseStatement {
    BuiltFor builtFor;
    QList<QStringList> lines; // 14 cells each; cell 2 the VoucherID (empty on the opening line)
    QString totalDr;
    QString totalCr;
    QString balance;
};
CaseStatement BuildCaseStatement(qint64 accountId, const QDate& from, const QDate& to);
inline constexpr int kCaseStatementReport = 706;
printing::PrintJob CaseStatementPrint(const CaseStatement& statement);

// ---- Case report ----------------------------------------------------------

inline constexpr int kCaseReportColumns = 13;
struct CaseReport {
    BuiltFor builtFor;
    QList<QStringList> rows; // 13 cells each
    QString totalDr;
    QString totalCr;
    QString balance;
};

// What the case's receipts, charges and references come to per installment,
// read in one pass over the whole case.
struct InstallmentTotals {
    Figure penal, bounce, collection, bia;
    Figure received;
    QString refs;
    Figure arrearsBefore; // GetArrearsBeforeInstallment
};
// By InstallmentID, for every installment of the case.
QHash<qint64, InstallmentTotals> ReadInstallmentTotals(qint64 caseId);

CaseReport BuildCaseReport(qint64 caseId, const QDate& from, const QDate& to);
// The reports of many cases over one period, one per key in the order given,
// each as BuildCaseReport gives it; every table is read once for all of them.
QList<CaseReport> BuildCaseReports(const QList<qint64>& caseIds, const QDate& from, const QDate& to);
inline constexpr int kCaseReportReport = 707;
printing::PrintJob CaseReportPrint(const CaseReport& report);
// The letter: the same rows into Printing of the company list, with the
// party, the first guarantor, the vehicle, the case date and the period's end.
inline const QString kCaseReportLetter = QStringLiteral("CaseReport");
printing::PrintJob CaseReportLetter(const CaseReport& report);

// ---- EMI report -----------------------------------------------------------

inline constexpr int kEmiColumns = 8;
struct EmiReport {
    FoundCase found; // the case as looked up
    QList<QStringList> rows;
    QString totalDue;
    QString totalRealised;
    QString pending;
    QString interest;
};
// Every installment by number with its first receipt (by receipt date, then
// stored order), the days late and the interest at the rate.
EmiReport BuildEmiReport(const FoundCase& found, const QString& rateText);
// The EMI tables of many cases at one rate, one per case in the order given,
// each as BuildEmiReport gives it; every table is read once for all of them.
QList<EmiReport> BuildEmiReports(const QList<FoundCase>& cases, const QString& rateText);
inline constexpr int kEmiReport = 710;
printing::PrintJob EmiReportPrint(const EmiReport& report);

} // namespace casereports
