#pragma once
// The overdue-charge grid of the installment receipt window: its columns as
// data, the builders that fill its rows, the payable chain it recalculates
// and the totals shown under it.
//
// A build takes the case's installments with their two figures (the unpaid
// balance E and the arrears A before each), the receipt date and the case's
// grace days and overdue rate, and returns the grid's rows as cell texts in
// column order; the window puts them into its grid (windows/OverdueGridView).
// An installment is listed when it is due on or before the receipt date and
// something of it is unpaid, in the order due date, installment number,
// InstallmentID; installments that already carry an 'Expense Voucher' of the
// case, or of the case's other year across the year end, are never listed
// (LoadOverdueInstallments leaves them out).
//
// Days late: with R the receipt date, I the due date and G the grace days,
// Days = R - (I + G) when R is later than I + G, else 0.
//
// Cells hold text: numbers are written plain (shortest text, up to 15
// significant digits) and read back by their leading number, an empty cell
// reading 0. "rounded" means rounded to 2 decimals, halves to even.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace cases {

// The spreadsheet CEILING: the smallest multiple of the significance that is
// not below the number (significance 1: the number of started periods). A
// quotient within rounding noise of a whole number counts as that number, so
// 0.3 / 0.1 periods are 3, not 4. A significance of 0 gives 0.
double Ceiling(double number, double significance = 1);

// The columns of the grid, by index.
enum OverdueColumn {
    OverdueColID = 0,         // "ID": InstallmentID (hidden)
    OverdueColTick,           // "Tick": check box, the row is charged
    OverdueColDueDate,        // "Due Dt."
    OverdueColEmiNo,          // "EMI No."
    OverdueColEmiAmt,         // "EMI Amt.": E
    OverdueColBia,            // "B.I.A.": balance carried into the row
    OverdueColDays,           // "Days"
    OverdueColPenal,          // "Penal Chrg"
    OverdueColTotal,          // "Total"
    OverdueColBounce,         // "Chq Bounce Chrg"
    OverdueColCollection,     // "Coll. Chrges": typed by the user
    OverdueColBiaInterest,    // "B.I.A. Int."
    OverdueColPayable,        // "Payable Amt."
    OverdueColInterest,       // "Interest Amt."
    OverdueColumnCount
};

// The four builders of the grid.
enum class OverdueGridForm {
    ByPeriod,     // penal charge per started period of the options' penal period
    OnArrears,    // one-month interest on the arrears, fixed cheque-bounce charge
    ThirtyDays,   // as ByPeriod with the period fixed at 30 days
    CarryForward, // as OnArrears, first row's interest with the EMI, unticked
};

// Which of its three things the case lookup does, by the two Options switches
// (exact, case-sensitive comparisons with "Y").
enum class OverdueGridChoice {
    InstallmentList, // no grid: the plain installment list
    ByPeriod,        // BuildOverdueGridByPeriod
    OnArrears,       // BuildOverdueGridOnArrears
};
OverdueGridChoice ChooseOverdueGrid(const QString& itemValuationPrice, const QString& billFooter4);
// The same, read from the Options row (no row: the installment list).
// Throws db::SqlError.
OverdueGridChoice LoadOverdueGridChoice();

// --- Grid set-up, as data the window applies to its grid --------------------

struct OverdueGridColumn {
    QString caption;
    float width = 0;    // grid scale units, stretched to the grid's width afterwards
    int alignment = 4;  // 4 left, 5 centred, 6 right (vertically centred)
    int dataType = 1;   // 1 number, 2 date, 3 check box
    QString format;     // display pattern ("0.00", "dd-MM-yyyy") or empty
    bool visible = true;
    bool locked = true; // not editable by the user
};

struct OverdueGridSetup {
    int editMove = 2;     // after an edit: 1 next column, 2 next row
    int editTrigger = 62; // Enter, F2, click, double-click, typing
    int minRowHeight = 250;
    int scrollBars = 1;
    int themeStyle = 5;
    bool allowEdit = true;
    QList<OverdueGridColumn> columns; // added in order, each appended
};

// The fourteen columns with the form's shown/editable settings and EditMove.
OverdueGridSetup OverdueGridSetupFor(OverdueGridForm form);
// The set-up of the copy grid (thirteen columns, "B.I.A." hidden and locked,
// "B.I.A. Int." shown and editable), see CopyOverdueGridRows.
OverdueGridSetup OverdueGridCopySetup();

// --- Rows ------------------------------------------------------------------

// One grid row: the fourteen cell texts in column order and the tick.
struct OverdueGridRow {
    QStringList cells = QStringList(QList<QString>(OverdueColumnCount));
    bool ticked = false;

    // The cell read as a number (leading number; empty or text reads 0).
    double number(int column) const;
    // Writes the number plain.
    void setNumber(int column, double value);
    QString text(int column) const { return cells.value(column); }
    // The cells joined by tab characters (the row text of the grid's AddItem).
    QString rowText() const;
};
using OverdueGrid = QList<OverdueGridRow>;

// An installment of the case as the builders take it.
struct OverdueInstallment {
    qint64 installmentId = 0;
    double installmentNo = 0;
    QDate installmentDate;
    double installmentAmt = 0;
    double balance = 0; // E: GetInstallmentBalance
    double arrears = 0; // A: GetArrearsBeforeInstallment
};

// The settings of a build. A value the case or options row does not hold is
// nothing; a build that needs it throws error 94 ("Invalid use of Null").
struct OverdueTerms {
    QDate receiptDate;                  // R
    std::optional<double> graceDays;    // case's GraceDays
    std::optional<double> overdueRate;  // case's OverdueHireMoney, in per cent
    QString penalPeriod;                // Options.MaintainBillingDetails (ByPeriod only)
    std::optional<double> bounceCharge; // Options.BillFooter3 by its leading number
};

// The case's installments without an 'Expense Voucher' of the case (nor of
// its other year: acrossyears::OtherYears::charged, the count the save's
// bound takes), due on or before the receipt date, in the grid's order,
// with E and A. Throws
// db::SqlError (or error 94 for an installment amount without a value).
QList<OverdueInstallment> LoadOverdueInstallments(qint64 caseId, const QDate& receiptDate);
// GraceDays and OverdueHireMoney of the case row, MaintainBillingDetails and
// BillFooter3 of the Options row. Throws db::SqlError 3021 when there is no
// case row.
OverdueTerms LoadOverdueTerms(qint64 caseId, const QDate& receiptDate);

// Days late beyond the grace (see the top of this file).
double OverdueDays(const QDate& receiptDate, const QDate& installmentDate, double graceDays);
// Started periods and rate per period of a penal period text ("Day",
// "Week", "10 Days", "15 Days", "30 Days"; any other text: 0 periods and the
// rate unchanged, overdueRate / 100).
struct PenalPeriods {
    double periods = 0;
    double rate = 0;
};
PenalPeriods PenalPeriodsFor(const QString& penalPeriod, double days, double overdueRate);

// The builders. Each returns every row ticked except CarryForward, whose rows
// stay unticked. Throw error 94 when a value they need is missing.
//
// ByPeriod: per listed installment, with Days as above, periods and rate of
// the penal period only when Days > G (the grace is compared a second time),
// P = periods x rate x E; row: B.I.A. round(A), Days, Penal round(P),
// Total round(P + A + E), bounce 0, Payable round(E + A + P); then the payable
// chain from the second row.
OverdueGrid BuildOverdueGridByPeriod(const QList<OverdueInstallment>& installments, const OverdueTerms& terms);
// ThirtyDays: ByPeriod with the penal period "30 Days".
OverdueGrid BuildOverdueGridThirtyDays(const QList<OverdueInstallment>& installments, const OverdueTerms& terms);
// OnArrears: only installments with nothing received (E equal to the
// installment amount); bounce charge K past the grace; the first row's
// penal charge r x A on positive arrears; the first row's "Interest Amt." is
// its B.I.A. + Penal without the EMI; each later row carries the row above's
// "Interest Amt." as B.I.A., penal r x B.I.A., Total E + B.I.A. + Penal,
// Payable Total + K + collection, Interest E + B.I.A. + Penal + the K of the
// row above.
OverdueGrid BuildOverdueGridOnArrears(const QList<OverdueInstallment>& installments, const OverdueTerms& terms);
// CarryForward: OnArrears with the first row's "Interest Amt." E + B.I.A. +
// Penal, and no row ticked.
OverdueGrid BuildOverdueGridCarryForward(const QList<OverdueInstallment>& installments, const OverdueTerms& terms);

// Dispatch by form.
OverdueGrid BuildOverdueGrid(OverdueGridForm form, const QList<OverdueInstallment>& installments,
    const OverdueTerms& terms);
// Loads the case's installments and terms and builds (what the case lookup
// runs). Throws db::SqlError or error 94.
OverdueGrid BuildOverdueGridForCase(OverdueGridForm form, qint64 caseId, const QDate& receiptDate);

// The payable chain (Enter in "Coll. Chrges" from row 0; the builders from
// row 1): for each row from fromRow on, after the first row B.I.A. := the row
// above's Payable, and Payable := EMI + B.I.A. + Penal + collection, unrounded.
void RechainOverduePayable(OverdueGrid& rows, int fromRow = 0);

// The totals under the grid, over the ticked rows.
struct OverdueGridTotals {
    double installmentAmt = 0; // txtV1: sum of "EMI Amt."
    double totalExpenses = 0;  // txtV2: Penal + bounce + collection + B.I.A. Int.
    double total = 0;          // txtV3
    double netReceivable = 0;  // txtNetAmt: ledger balance + total expenses
};
// ledgerBalance is the number shown in "Ledger Balance" (txtBalance). The
// boxes show each figure formatted "0.00".
OverdueGridTotals UpdateOverdueGridTotals(const OverdueGrid& rows, double ledgerBalance);

// The rows of the copy grid: per row of the grid, columns 0 and 2 to 8 and
// 12 of the same row, column 9 from the row two above (empty for the first
// two rows), columns 1, 10 and 11 empty; thirteen cells, unticked.
OverdueGrid CopyOverdueGridRows(const OverdueGrid& rows);

} // namespace cases
