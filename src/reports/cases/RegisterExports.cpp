/*
 * Turns the rows of a register listing into a spreadsheet sheet in memory. Both sheet builders
 * take captions and column order from the register's definition and hand each row to the same cell
 * writer, so captions and cells stay in step. Sheet rows and columns count from 0 here.
 */
#include "reports/cases/RegisterExports.h"

#include "platform/DateText.h"
#include "reports/PrintingTables.h"

namespace registers {

namespace {

// The cells of one list row from the sheet's row, in columns A on.
void writeRow(spreadsheet::Sheet& sheet, const Definition& def, const Row& r, int sheetRow, bool bold)
{
    for (int c = 0; c < def.columns.size(); ++c) {
        const QString& text = r.cells.value(c);
        const ListColumn& column = def.columns.at(c);
        // VchNo is matched by its source name, so it goes in as a number whatever its format;
        // under another source name it would become text.
        const bool number = column.format == CellFormat::Amount || column.source == QLatin1String("VchNo");
        if (number) {
            if (!text.isEmpty())
                sheet.number(sheetRow, c, printing::cellNumber(text), bold);
        } else {
            sheet.text(sheetRow, c, text, bold);
        }
    }
}

} // namespace

spreadsheet::Sheet NewCaseSheet(const QList<Row>& rows, const QDate& from, const QDate& to)
{
    const Definition& def = NewCaseRegister();
    spreadsheet::Sheet sheet;
    sheet.setAllBold(true);
    const QStringList head{QStringLiteral("NEW CASE"), QStringLiteral("REGISTER"), QStringLiteral("FROM: "),
        dates::text(from), QStringLiteral(" To: "), dates::text(to)};
    for (int c = 0; c < head.size(); ++c)
        sheet.text(0, c, head.at(c), true);
    for (int c = 0; c < def.columns.size(); ++c)
        sheet.text(2, c, def.columns.at(c).caption, true);
    // Case 0 lands on sheet row 3, right below the captions on row 2; row 1 stays blank.
    for (int i = 0; i < rows.size(); ++i)
        writeRow(sheet, def, rows.at(i), i + 3, true);
    return sheet;
}

spreadsheet::Sheet BillSheet(const QList<Row>& rows)
{
    const Definition& def = BillRegister();
    spreadsheet::Sheet sheet;
    for (int c = 0; c < def.columns.size(); ++c)
        sheet.text(0, c, def.columns.at(c).caption, true);
    for (int i = 0; i < rows.size(); ++i)
        writeRow(sheet, def, rows.at(i), i + 1, false);
    return sheet;
}

} // namespace registers
