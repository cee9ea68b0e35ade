#pragma once
// The daily cash book: the cash account (AccountID 1) page by page, one page
// for each day of a period on which the books hold any line. The receipt side
// holds the day's opening cash balance when it is a debit or zero and every
// line that credits another account that day; the payment side every line
// that debits another account and the closing cash balance when it is a
// debit or zero. Each side has a cash column and an amount column: a line
// whose voucher has lines of the cash account on the other side shows as cash
// what of that cash the voucher's earlier lines of its side have not shown
// (up to its own amount), and the rest as an amount; every other line shows
// as an amount. So each cash column adds up to the cash that came in or went
// out, and the two cash columns balance every day. The n-th payment line stands beside the n-th receipt line. Lines come
// in the order VoucherID, then stored order. The receipt-side lines of
// purchases and sale returns and the payment-side lines of sales and purchase
// returns carry the bill's items; those of purchases and sales the bill
// number. Report number 93.
//
// Figures: the cash opening before the period once and the cash day totals
// from one grouped query; the bill vouchers of the period's purchase and sale
// lines from one query; every line of the period from one read of Tran (in
// stored order when the period covers a good part of the books, in ranges of
// its rowids at once on a large file; else through the date index), the
// cash test made in memory; the items of the bill vouchers from one query.
// A line whose Voucher row is missing has no bill text.

#include "reports/accounts/DayBookLines.h"
#include "reports/PrintingTables.h"

#include <QDate>
#include <QList>

namespace accountreports {

enum DailyCell {
    DcKey,
    DcRName,  // receipt side: particulars
    DcRType,  // voucher type code
    DcRCash,
    DcRAmount,
    DcBar,
    DcPName,  // payment side
    DcPType,
    DcPCash,
    DcPAmount,
    DcPItems, // payment side: item names, item details, bill text
    DcPDetails,
    DcPBill,
    DcRItems, // receipt side
    DcRDetails,
    DcRBill,
    DcCellCount
};

// The rows of the day pages, DcCellCount cells each, held compactly (texts
// once each, amounts made into texts when shown or printed). A failing query
// throws db::SqlError. A to-date before the from-date lists nothing.
LineRows BuildDailyCashBook(const QDate& from, const QDate& to);
// The same, the lines of a period read whole read over that many lanes of
// one moment (none below two; none either where the caller holds a read of
// the books): the build takes its moment itself.
LineRows BuildDailyCashBook(const QDate& from, const QDate& to, int lanes);
QList<Column> DailyCashBookColumns();

// The rows of report 93: T1 to T9 the visible cells, the bill texts (T12,
// T15) and the item lines (M2, M3, M6, M7) only as chosen and where written,
// T16 the heading with the dates of the build; the company block read once;
// empty cells are not written.
printing::PrintJob DailyCashBookPrint(const LineRows& rows, const QDate& from, const QDate& to, bool billNo,
    bool itemDetails);

} // namespace accountreports
