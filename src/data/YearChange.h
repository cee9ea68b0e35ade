#pragma once
// The financial-year change: the next year of a company becomes a company of
// its own, made as any new company is (companycreation::createWith), with the
// list row and the Company row taken from the source company's own Company
// row, the new year's FinancialYear and Session 1, and the masters of the
// source with each account's closing balance and each item's closing stock as
// opening figures. The source is only read. Either the new company is whole or
// nothing of it stays behind.

#include "data/CopyMasters.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace yearchange {

// The To date that follows a change of the From date: the From year plus 1,
// with the day and month of the current To date; 29 February of a common year
// becomes 28 February.
QDate endDateAfterStartChange(const QDate& newStart, const QDate& currentEnd);

// The name of the new year's session: "2025-2026" from the years of its dates.
QString sessionNameFor(const QDate& start, const QDate& end);

// The figures the new year opens with, read from the database open under the
// connection (the source company, as CompanyDatabase).
struct CarriedFigures {
    copymasters::RowValues rows;  // Account: OpBal, DC; Items: OpStock, OPStockValue
    QStringList nullRecords;      // records whose figure is Null, by name
};

// All accounts' balances (opening balance plus debits less credits, every
// date: GetAccountBalance in one statement), rounded to 2 decimals and made
// absolute, the side from the unrounded balance ("D" for 0 or more); all
// items' stock (GetItemStock) and its value at the valuation price of the
// company's setting (none: 0; "FIFO": the FIFO price over every date).
CarriedFigures carriedFigures();

enum class Status {
    Changed,
    NoCompany,    // "Select Company to change Financial Year"
    CompanyOpen,  // "First Close the Company"
    NullFigures,  // nothing made; nullText() names the records
    Failed,       // nothing left behind; error number and text in the result
};

struct Result {
    Status status = Status::Failed;
    qint64 companyId = 0;
    QString folder;
    long errorNumber = 0;
    QString errorText;
    QStringList nullRecords;
};

// Runs the change. Needs the company list open (CompaniesDatabase).
// progress(step, steps) is called after each step (one per table).
Result changeYear(const QString& sourceFolder, const QDate& start, const QDate& end,
    const std::function<void(int, int)>& progress = {});

// The number of progress steps of a change.
int stepCount();

inline const QString kNoCompany = QStringLiteral("Select Company to change Financial Year");
inline const QString kSuccess = QStringLiteral("Financial Year Changed Successfully");
// The refusal for Null figures, naming the records.
QString nullText(const QStringList& records);

} // namespace yearchange
