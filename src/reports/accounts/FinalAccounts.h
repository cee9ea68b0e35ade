#pragma once
// The final accounts: the balance sheet in its four layouts, the trading
// account and the profit and loss account, as on a date; what a line opens;
// and their prints.
//
// Every statement is two lists of lines (key, name, column 3, column 4) with
// their totals. The figures come from data/GroupTotals.h, data/Stock.h and
// the set forms of data/Balances.h; none is worked out here again, so the
// trading account's gross line is GetNetProfitAsOn, which the profit and loss
// account carries as its first line, and the profit and loss account's net
// line is GetGroup9BalanceWithProfitAsOn, the balance sheet's net result.
//
// A figure that trapped its error has shown its box and counts 0. A Null
// balance (an account without an opening balance) counts on neither side, as
// the group totals count it; in the balance sheet its account row shows an
// empty amount. A statement that cannot be read throws db::SqlError.

#include "reports/PrintingTables.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

namespace finalaccounts {

struct Line {
    QString key;
    QString name;
    QString amount3; // the balance sheet's account amounts
    QString amount4; // the amount that the totals add up
};

// ---- Balance sheet --------------------------------------------------------
//
// Keys: a primary group (and its advance row, and the net result row of group
// 9) its AccountsGroupID; an account row "A" and the AccountID; "Closing
// Stock" and "Difference in Opening Bal." "0". The stock accounts (group 15
// and its tree) enter with their movements only: the opening stock value
// stands in for their opening balances, in group 2's amount and in the
// opening difference alike, so that the closing stock replaces them and the
// two sides agree whatever the stock account's opening balance. Amounts rounded to 2 decimals
// (half to even) as "0.00". Groups with a fixed id keep their side even when
// negative; other primary groups go by the sign of their tree. Primary groups
// come by AccountsGroupID. Expanded: under each primary group (but group 9)
// the accounts of its whole tree (group 2 without the tree of group 15) whose
// balance is not 0, by AccountName. Final: when group 1 has accounts of its
// own the net result goes into the capital row (and, expanded, is shared out
// over those accounts: by their HalfYearlyDR when these add up to 100, else
// equally; a Null percentage counts 0) and no net result row is drawn.

struct SheetLayout {
    bool expanded = false;
    bool final = false;
};

struct BalanceSheet {
    QList<Line> assets;      // lv1
    QList<Line> liabilities; // LV2
    double assetsTotal = 0;
    double liabilitiesTotal = 0;
};

inline const QString kClosingStock = QStringLiteral("Closing Stock");
inline const QString kOpeningDifference = QStringLiteral("Difference in Opening Bal.");
inline const QString kAdvanceFromCustomers = QStringLiteral("Advance From Customers");
inline const QString kAdvanceToSuppliers = QStringLiteral("Advance To Suppliers");
inline const QString kNetProfit = QStringLiteral("Net Profit for the Period");
inline const QString kNetLoss = QStringLiteral("Net Loss for the Period");
inline const QString kGrossProfit = QStringLiteral("Gross Profit for the Period");
inline const QString kGrossLoss = QStringLiteral("Gross Loss for the Period");
inline const QString kOpeningStock = QStringLiteral("Opening Stock");

// progress, when given, is told the number of primary groups done and their
// count, once before the first group and after each.
BalanceSheet BuildBalanceSheet(const QDate& date, SheetLayout layout,
    const std::function<void(int done, int count)>& progress = {});

// The sum of the numbers that the column 4 texts begin with (empty: 0), added
// in whole paise: the total of the rows as shown.
double ListTotal(const QList<Line>& lines);
// A balance-sheet amount: rounded to 2 decimals (half to even), "#,##0.00".
QString SheetAmount(double value);

// ---- Trading account and profit and loss account ---------------------------
//
// Trading: "Opening Stock" first on the debit side ("0.00"), the accounts of
// groups 22, 23, 24 and 26 and their trees each on the side of its balance,
// "Closing Stock" last on the credit side, then the gross line that balances
// the two. Profit and loss: the gross result first ("Gross Profit for the
// Period" on the credit side when 0 or more), the accounts of the group-9 set,
// then the net line. Accounts in AccountID order; amounts "#,##0.00"; each
// total adds the amounts of its rows as shown (in whole paise), and the stock
// values come rounded to paise from data/Stock.h, so the two sides agree.

enum class Statement { Trading, ProfitLoss };

struct TwoSidedStatement {
    QList<Line> debit;  // lv1, "EXPENSES"
    QList<Line> credit; // LV2, "INCOME"
    double totalDr = 0;
    double totalCr = 0;
    double result = 0; // the gross (trading) or net (profit and loss) result, positive for a profit
};

TwoSidedStatement BuildStatement(Statement statement, const QDate& date);
// A total as shown: rounded to 2 decimals, "#,##0.00".
QString StatementTotal(double total);

// ---- Drill-downs ------------------------------------------------------------

enum class Target {
    Nothing,
    Ledger,              // id: the account
    PrimaryGroupDetails, // id: the group, on the statement's date
    ProfitLoss,          // on the statement's date
    TradingAccount,      // on the statement's date
    ClosingStock,        // the month-end closing stock values
    OpeningStock,        // the items' opening stock
    GroupOpening,        // id: the group
};

struct DrillDown {
    Target target = Target::Nothing;
    qint64 id = 0;
};

enum class Side { Assets, Liabilities };

// The number a key begins with (0 for none); whether the whole key is one.
qint64 KeyValue(const QString& key);
bool IsNumberKey(const QString& key);

// What a balance-sheet line opens. builtFinal: the list was built as a final
// balance sheet. Reads Options and, for a liability account, its group.
DrillDown BalanceSheetDrillDown(Side side, const Line& line, bool builtFinal);
// What a trading or profit and loss line opens (Debit: lv1, Credit: LV2).
DrillDown StatementDrillDown(Statement statement, bool debitSide, const Line& line);

// ---- Prints -----------------------------------------------------------------

// Report numbers: the condensed balance sheet, the expanded one, and the
// trading and profit and loss accounts.
inline constexpr int kBalanceSheetReport = 24;
inline constexpr int kExpandedBalanceSheetReport = 124;
inline constexpr int kProfitLossReport = 25;

// The balance sheet's print: line i of the assets beside line i of the
// liabilities, lines that print nothing left out (condensed: a column 4 worth
// 0; expanded: a column 4 of "0.00"), the rest of the longer list after them.
// T16 the title, T1-T3 assets, T4/T8/T5 liabilities, T6/T7 the totals; the
// company block in every row. The company row is read here.
printing::PrintJob BalanceSheetPrint(const QList<Line>& assets, const QList<Line>& liabilities,
    const QString& liabilitiesTotal, const QString& assetsTotal, const QDate& builtFor, bool expanded);

// The trading or profit and loss print: line i of the credit side (T1, T3)
// beside line i of the debit side (T4, T5), then the rest of the longer list;
// T16 the title, T6 Total Dr., T7 Total Cr., the company block in every row.
printing::PrintJob StatementPrint(Statement statement, const QList<Line>& debit, const QList<Line>& credit,
    const QString& totalDr, const QString& totalCr, const QDate& builtFor);
QString StatementTitle(Statement statement, const QDate& builtFor);

} // namespace finalaccounts
