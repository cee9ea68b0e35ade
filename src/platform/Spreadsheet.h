#pragma once
// The one spreadsheet writer: a sheet of cells (texts and numbers, bold or
// not) written as an .xlsx workbook of one sheet, its columns as wide as their
// contents, into the file the user chose (or a new file in the temporary
// folder). Asking where and opening it are left to the window.

#include <QList>
#include <QString>
#include <QVariant>

namespace spreadsheet {

struct Cell {
    int row = 0;    // from 0 (row 1 of the sheet)
    int column = 0; // from 0 (column A)
    QString text;   // a text cell's text
    double number = 0; // a number cell's value (written in whole paise)
    bool isNumber = false;
    bool bold = false;

    // The text (a QString) or the number (a double).
    QVariant value() const { return isNumber ? QVariant(number) : QVariant(text); }
};

} // namespace spreadsheet

// A sheet of a few hundred thousand cells grows by moving their bytes.
Q_DECLARE_TYPEINFO(spreadsheet::Cell, Q_RELOCATABLE_TYPE);

namespace spreadsheet {

class Sheet {
public:
    void text(int row, int column, QString value, bool bold = false);
    void number(int row, int column, double value, bool bold = false);
    // Room for that many cells (a long sheet is not regrown as it is made).
    void reserve(qsizetype cells) { m_cells.reserve(cells); }
    // Every cell of the sheet in bold type, empty cells included.
    void setAllBold(bool bold) { m_allBold = bold; }
    bool allBold() const { return m_allBold; }
    // A long sheet whose cells come row by row, each row after the one
    // before: the workbook is written as they come, its texts kept in their
    // cells, so writing it holds no second copy of the sheet. Cells out of
    // that order are written as any sheet's.
    void setStreamed(bool streamed) { m_streamed = streamed; }
    bool streamed() const { return m_streamed; }
    const QList<Cell>& cells() const { return m_cells; }
    // The text or number of a cell; invalid when it was not written.
    QVariant value(int row, int column) const;

private:
    QList<Cell> m_cells;
    bool m_allBold = false;
    bool m_streamed = false;
};

// Writes the sheet into the file, replacing one that is there. Throws
// ProgramError on failure (what was written is then removed).
void writeWorkbook(const Sheet& sheet, const QString& path);

// Writes the sheet into a new file "<baseName>-<unique>.xlsx" in the
// temporary folder and returns its path. Throws ProgramError on failure (the
// file is then removed).
QString writeTemporaryWorkbook(const Sheet& sheet, const QString& baseName);

} // namespace spreadsheet
