#pragma once
// The dues list and the detailed dues list: the hire-purchase cases found by
// two prefix searches, listed for a period page by page (20 found cases a
// page) or whole, with totals at the end.
//
// The case query keeps only the cases' keys, in query order (case number as
// text, then date). A build takes the cases of a page, or all of them, and
// works out the figures of all its cases at once, with a few statements
// grouped by case (the cases go in as one bound JSON array); no statement
// runs per row. The figures are those of data/CaseFigures and
// data/InstallmentFigures:
//
// - E, the end of a case's span: the to-date, or the close date of a case
//   closed before it. A case closed before the from-date has an empty span.
// - Dues list: R installments of the case number due from the from-date to E,
//   V installment receipts of the case number dated in that span, D as
//   GetCaseDuesBetween. Only cases with D above 0 are listed.
// - Detailed list: B0 GetCaseBalanceBefore the from-date, OD GetOverdueBefore
//   it, the due dates of the period, R installments due from the from-date
//   to E, the receipt dates and V GetReceivedBetween of the period, B1
//   GetCaseBalanceAsOn the to-date and C the overdue charges as on the
//   to-date. Every found case is listed.
//
// Null amounts follow data/Figure.h: an empty cell, and an empty total where
// they enter. A Null text column shows an empty cell. A statement that fails
// throws (db::SqlError) and the build ends.

#include "cases/OverdueCharges.h"
#include "data/Figure.h"
#include "platform/Database.h"
#include "reports/Paging.h"
#include "reports/PrintingTables.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

#include <functional>

namespace dues {

enum class ListKind { Dues, Detailed };

inline constexpr int kPageSize = 20;
inline constexpr int kDuesReport = 102;
inline constexpr int kDuesPartyWiseReport = 103;
inline constexpr int kDetailedReport = 708;

// The column names of the two search combos, in their order.
const QStringList& SearchColumns();       // "AccountName", "CaseNo", "InstallmentNo"
const QStringList& SecondSearchColumns(); // "AccountName", "CaseNo"

struct Search {
    QString column; // one of SearchColumns()
    QString text;   // as typed: matches from the start, * and ? wildcards
};

// The keys of the 'New Case' and 'Old Case' rows whose two columns start
// with the two texts (a column without a value never matches), the cases
// closed on or before asOn (a 'Close Case' voucher of that date or earlier
// names them) left out, ordered by CaseNo, Date. Throws ProgramError for a
// column outside SearchColumns() and db::SqlError.
QList<qint64> RunCaseQuery(const Search& first, const Search& second, const QDate& asOn);

struct Period {
    QDate from;
    QDate to;
};

// The list's columns after the hidden key column, and its total boxes.
struct ListColumn {
    QString caption;
    int widthTwips = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
};
struct TotalBox {
    QString box;   // the window's box
    QString label; // the caption above it
};
struct Definition {
    QString header;
    QList<ListColumn> columns;
    QList<TotalBox> totals; // in the order of Row::amounts
};
const Definition& DefinitionOf(ListKind kind);

struct Row {
    qint64 voucherId = 0;
    QStringList cells;     // the list's columns after the key
    QList<Figure> amounts; // what the totals add, in the order of the boxes
};

// The rows of the cases, in the order of the keys (dues list: only the cases
// with dues). Each reads the Options row once.
QList<Row> DuesRows(const QList<qint64>& keys, const Period& period);
QList<Row> DetailedRows(const QList<qint64>& keys, const Period& period);
QList<Row> RowsOf(ListKind kind, const QList<qint64>& keys, const Period& period);

struct Build {
    QList<Row> rows;
    QList<Figure> totals;
    Period period; // the dates the rows were built with
    bool paged = false;
    paging::Page page; // paged builds only
};

// A page of found cases: from the (page x 20 + 1)-th case on. The detailed
// list lists those 20 cases; the dues list takes cases from there until 20
// are listed or the cases run out.
Build BuildListPage(ListKind kind, const QList<qint64>& keys, int pageIndex, const Period& period);
Build BuildFullList(ListKind kind, const QList<qint64>& keys, const Period& period);

// The sums of the rows' amounts, box by box, rounded to 2 decimals.
QList<Figure> Totals(const QList<Row>& rows, int boxes);
// A total or an amount cell: "0.00", empty for Null.
QString AmountText(const Figure& amount);

// The older page builder of the detailed list: the same page of cases, with
// B0, the rebate and closure amounts receivable of the period, the due dates,
// the installments due to E, the receipts of the case number to E and the
// dues of the case number to E; no overdue charges. Totals: the installments
// due, the dues and the receipts (boxes txtSubTotal, txtTax, txtV6).
Build BuildListPageByCaseNo(const QList<qint64>& keys, int pageIndex, const Period& period);

// --- Overdue charges --------------------------------------------------------

// The settings of the Options row the charges use, read once per build. A
// Null BillFooter3 counts 0; BillFooter4 'Y' charges on the arrears, any
// other value per started period.
struct OverdueSettings {
    cases::OverdueGridForm form = cases::OverdueGridForm::ByPeriod;
    QString penalPeriod;
    double bounceCharge = 0;
};
OverdueSettings LoadOverdueSettings();

// The overdue charges of each case as on the date: the total of the ticked
// rows of the receipt window's schedule (penal, cheque-bounce, collection
// and interest charges). A Null GraceDays or OverdueHireMoney counts 0; a
// Null installment amount or receipt that the schedule needs makes the
// case's charges Null.
//
// The cases are worked out apart from one another, runs of kChargeRun cases
// at a time over several threads.
inline constexpr int kChargeRun = 256;
QHash<qint64, Figure> OverdueChargesOf(const QList<qint64>& keys, const QDate& asOn, const OverdueSettings& settings);

// A report that takes figures of its own from the installments and receipts
// of the cases reads them with their overdue charges, in the one pass: each
// row is handed to it as read, on the statement's row (columns below).
// Installments come case by case; receipts in case, then InstallmentID order.
namespace chargerows {
inline constexpr int kCase = 0;        // VoucherID of the installment, CaseID of the receipt
inline constexpr int kInstallment = 1; // InstallmentID
// An installment's row.
inline constexpr int kInstallmentAmt = 4;
inline constexpr int kDueBefore = 5;      // InstallmentDate before the as-on date: 1, else 0
inline constexpr int kHireChargesAmt = 7;
// A receipt's row.
inline constexpr int kReceiptAmt = 2;
inline constexpr int kPaidBefore = 3;         // Date before the as-on date: 1, else 0
inline constexpr int kInstallmentReceipt = 7; // TransactionType 'Installment Receipt': 1, else 0
} // namespace chargerows
// A row of the pass: its columns read at once (db::Cursor::readRow), each
// value as the statement's toLongLong and toDouble give it.
struct ChargeRow {
    const db::Cursor& statement;
    const db::Cursor::Column* columns;

    db::Cursor::Stored stored(int column) const { return columns[column].stored; }
    bool isNull(int column) const { return stored(column) == db::Cursor::Stored::Null; }
    qint64 toLongLong(int column) const
    {
        switch (stored(column)) {
        case db::Cursor::Stored::Null: return 0;
        case db::Cursor::Stored::Integer: return columns[column].integer;
        default: return statement.toLongLong(column);
        }
    }
    double toDouble(int column) const
    {
        switch (stored(column)) {
        case db::Cursor::Stored::Null: return 0;
        case db::Cursor::Stored::Integer:
        case db::Cursor::Stored::Real: return columns[column].real;
        default: return statement.toDouble(column);
        }
    }
};
struct ChargeRowReaders {
    std::function<void(const ChargeRow& installment)> installment;
    std::function<void(const ChargeRow& receipt)> receipt;
    // Run on the calling thread once every row is read, while the charges
    // are worked out on other threads: the connection is free for the
    // report's other statements.
    std::function<void()> meanwhile;
};
QHash<qint64, Figure> OverdueChargesOf(const QList<qint64>& keys, const QDate& asOn, const OverdueSettings& settings,
    const ChargeRowReaders& readers);

// --- Printing ---------------------------------------------------------------

// Report 102 or 103: one Printing row per listed row; T16 "DUES LIST UPTO "
// and the to-date the rows were built with.
printing::PrintJob DuesListPrint(const QList<Row>& rows, const Period& built, const printing::CompanyBlock& company);
// Report 708 (and 103 for the party-wise print): T16 "DUES LIST FROM ... TO
// ..." with the dates the rows were built with.
printing::PrintJob DetailedDuesListPrint(const QList<Row>& rows, const Period& built,
    const printing::CompanyBlock& company);

} // namespace dues
