#pragma once
// The repairs of the maintenance window: empty (Null) values filled by the
// kind of their column, the Voucher columns of older databases added, and the
// date value of stored post-dated cheques filled from their date text. Each
// but RemoveNull runs in one transaction on the connection: either all of it
// is written or nothing. Failures throw ProgramError naming the table and column.

#include <QString>
#include <QStringList>
#include <QList>
#include <functional>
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
// other "". Only the rows that hold a cell to fill are written.
//
// It rewrites a large company's every voucher, so it never holds the books
// for its whole run: every table and column is checked first (a failure
// there writes nothing), then the rows are filled kRowsPerStep of a table at
// a time, each step a transaction of its own, so that a save of another
// window or another copy of the program waits for one step at most: a save
// waiting for the books when a step ends goes in before the next step
// begins (db::letWaitingWritersIn). A
// failure while filling leaves the steps made (each fills only what is still
// empty, so pressing again finishes the work). afterStep runs after each
// step's commit.
inline constexpr int kRowsPerStep = 4096;
void RemoveNull(const QString& connection, const std::function<void()>& afterStep = {});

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
