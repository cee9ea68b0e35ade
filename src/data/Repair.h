#pragma once
// The repairs of the maintenance window: empty (Null) values filled by the
// kind of their column, the Voucher columns of older databases added, and the
// date value of stored post-dated cheques filled from their date text. Each
// runs in one transaction on the connection: either all of it is written or
// nothing. Failures throw ProgramError naming the table and column.

#include <QString>
#include <QStringList>
#include <QList>
#include <utility>

namespace repair {

// The replacement of an empty date: day zero of the date scale.
inline const QString kZeroDate = QStringLiteral("1899-12-30");

// The date columns of a table (dates are stored as text, so the schema's type
// does not tell them apart).
const QStringList& dateColumns(const QString& table);

// Fills the Null values of Voucher, Account and SaleType: first the fixed
// columns (the Voucher texts; Account's address and tax-number columns also
// when they hold exactly "1"), then every column of Voucher and Account but
// the first by its kind: REAL and INTEGER 0, a date column kZeroDate, any
// other "". One UPDATE per table, over the rows that hold a cell to fill;
// the table's indexes over the columns filled are made again after it.
void RemoveNull(const QString& connection);

// A column an upgrade adds: its name and its type in the schema.
using Column = std::pair<QString, QString>;
// The five Voucher upgrades, by button: cmdUpdate, Command1 .. Command4.
QList<Column> upgradeColumns(const QString& button);
// Adds those of the columns that Voucher lacks, in one transaction. Returns
// the number added.
int AddVoucherColumns(const QString& connection, const QList<Column>& columns);

// Every id and number column that older databases held as 32-bit whole
// numbers: already 64-bit here (INTEGER). Throws when one has another type.
void CheckWideIds(const QString& connection);

// Fills OD1 of the PDC rows whose OD1 is Null and PDCDate not empty, the day
// first (05-03-2014 is 5 March 2014). A text that is no date leaves OD1 empty
// and is counted. Returns (filled, not dates).
std::pair<int, int> UpdatePdcDates(const QString& connection);
// The closing message for texts that were no date; empty when there were none.
QString notDatesText(int notDates);

} // namespace repair
