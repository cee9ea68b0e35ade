#pragma once
// The spreadsheet exports of the new-case and the bill registers: the sheet
// each writes from the rows listed and the dates of the listing. Dates stay
// texts, amounts go in as numbers (a Null amount leaves its cell empty).

#include "platform/Spreadsheet.h"
#include "reports/cases/CaseRegisters.h"

namespace registers {

// Row 1: "NEW CASE", "REGISTER", "FROM: ", the From date, " To: ", the To
// date; row 3 the captions; the cases from row 4 on; every cell bold.
spreadsheet::Sheet NewCaseSheet(const QList<Row>& rows, const QDate& from, const QDate& to);
// Row 1 the captions in bold; the bills from row 2 on.
spreadsheet::Sheet BillSheet(const QList<Row>& rows);

} // namespace registers
