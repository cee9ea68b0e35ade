#pragma once
// What the home screen lists: the balances of the cash, bank and party
// accounts, the day book of a date, the parties whose chosen column begins
// with a text and the vouchers of one party, and the case documents that fall
// due in a date range. Every list's first cell is the record's key
// (AccountID or VoucherID). The lists only read the company database.
//
// Each fill adds its rows to the list it is given, in the order of its query,
// and throws the database's error (db::SqlError) where a query fails; the rows
// added before the failure stay. A related row that is missing (a sale or
// purchase type, a voucher's lines) leaves its cell empty and the list goes on;
// an empty stored value shows empty.

#include "data/Figure.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace home {

using Rows = QList<QStringList>;
using BalanceFunction = std::function<Figure(qint64 accountId)>;

// A list's column: caption, width in twips, alignment.
struct Column {
    const char* caption;
    int twips;
    Qt::Alignment alignment;
};

// "Nutshell": accounts of the groups 11, 12, 28 (cash and bank), 16 (debtors)
// and 17 (sundry creditors) and of every group below them, by name;
// a debit balance in the first list, a credit balance in the second, as the
// absolute amount followed by " Dr." or " Cr.". Zero, Null and failed
// balances show in neither.
// Cells: AccountID, account, balance.
void fillAccountBalances(Rows& debit, Rows& credit, const BalanceFunction& balance);
QList<Column> balanceColumns();

// "Today's Transactions": every voucher of the date, by type, sale type,
// purchase type, payment terms and VoucherID.
// Cells: VoucherID, type, invoice (sale or purchase type), number, party, amount.
void fillDayBook(const QDate& date, Rows& rows);
QList<Column> dayBookColumns();

// The columns a party search may look in, the first chosen at the start.
QStringList searchColumns();
// "Party Search": accounts of the groups 16 and 17 and of every group below
// them whose column begins with the typed text (without regard to case;
// * and ? keep their wildcard meaning), by name. The balance keeps its sign:
// "-1,234.50 Cr.", "0.00 Dr."; a Null balance shows empty. A column that is
// not one of searchColumns() throws ProgramError.
// Cells: AccountID, name, address, city, phone, TIN, group, balance.
void searchParties(const QString& column, const QString& text, Rows& rows, const BalanceFunction& balance);
QList<Column> partyColumns();

// The vouchers whose party is the account, newest first.
// Cells: VoucherID, date, type, sale type, number, purchase bill number,
// purchase bill date (as stored), total amount.
void fillPartyVouchers(qint64 accountId, Rows& rows);
QList<Column> partyVoucherColumns();

// "Alerts": 'New Case' rows whose document date lies in the range, both ends
// included, by that date and case number; closed cases and earlier sessions
// included.
enum class Alert { Insurance, Endorsement, Permit, RoadTax, Fitness };
inline constexpr Alert kAlerts[] = {Alert::Insurance, Alert::Endorsement, Alert::Permit, Alert::RoadTax,
    Alert::Fitness};
QString alertDateColumn(Alert alert);
QList<Column> alertColumns(Alert alert);
// Cells: VoucherID, then the alert's columns.
void fillAlerts(Alert alert, const QDate& from, const QDate& to, Rows& rows);

// The tab that Page Up (forward) or Page Down shows after the given one; the
// cycle covers the first three tabs, the fourth stays.
int nextTab(int current, bool pageUp);

} // namespace home
