/*
 * Gathers cells in a list and hands them to libxlsxwriter in the order they were added, measuring
 * each column's widest content on the way so that the widths can be set after the last cell. A
 * temporary workbook takes the same path: its name is reserved as an empty file first, then filled
 * like any other. The workbook is complete on disk only once workbook_close has succeeded.
 * Failures reported by the library are turned into ProgramError.
 */
#include "platform/Spreadsheet.h"

#include "platform/Amounts.h"
#include "platform/PrivateFiles.h"
#include "platform/ProgramError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace spreadsheet {

namespace {
const QString kSource = QStringLiteral("Spreadsheet");

void check(lxw_error error, const char* step)
{
    if (error != LXW_NO_ERROR)
        throw ProgramError(kSource,
            QStringLiteral("The spreadsheet could not be written (%1: %2).")
                .arg(QString::fromLatin1(step), QString::fromUtf8(lxw_strerror(error))));
}

// Width in characters, before any margin: 1234.5 is measured as "1234.50", so 7.
int shownWidth(const Cell& c)
{
    if (!c.isNumber)
        return static_cast<int>(c.text.size());
    return static_cast<int>(QString::number(c.number, 'f', 2).size());
}
} // namespace

void Sheet::text(int row, int column, QString value, bool bold)
{
    m_cells.append({row, column, std::move(value), 0.0, false, bold});
}

void Sheet::number(int row, int column, double value, bool bold)
{
    m_cells.append({row, column, QString(), value, true, bold});
}

// Searches from the first cell added, so its cost grows with the sheet, and of two cells at one
// place the earlier is returned.
QVariant Sheet::value(int row, int column) const
{
    for (const Cell& c : m_cells)
        if (c.row == row && c.column == column)
            return c.value();
    return {};
}

QString writeTemporaryWorkbook(const Sheet& sheet, const QString& baseName)
{
    QString path;
    {
        // A unique name that stays: the workbook is left for the user.
        QTemporaryFile reserve(QDir(QDir::tempPath()).filePath(baseName + QStringLiteral("-XXXXXX.xlsx")));
        reserve.setAutoRemove(false);
        if (!reserve.open())
            throw ProgramError(kSource, QStringLiteral("The spreadsheet file could not be created in %1.").arg(QDir::tempPath()));
        path = reserve.fileName();
    }
    // The reserved file already exists when writeWorkbook starts, so that function takes it for
    // the user's and leaves it after a failure; it has to be removed here.
    try {
        writeWorkbook(sheet, path);
    } catch (...) {
        QFile::remove(path);
        throw;
    }
    return path;
}

void writeWorkbook(const Sheet& sheet, const QString& path)
{
    // A file that was there before is the user's: a failed write leaves it.
    const bool existed = QFile::exists(path);
    const auto discard = [&] {
        if (!existed)
            QFile::remove(path);
    };
    // The workbook carries parties and amounts: its owner alone reads it
    // (0600), the mode given as the file is made.
    if (!privatefiles::ensureFile(path) || !privatefiles::restrictFile(path)) {
        discard();
        throw ProgramError(kSource, QStringLiteral("The spreadsheet file %1 could not be created.").arg(path));
    }
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook_options options{};
    // In constant memory mode the library lets go of a row once a later one begins, so rows must
    // never step back. Equal rows pass the test: rows 0, 0, 1 are streamed, rows 0, 1, 0 are not.
    options.constant_memory = sheet.streamed()
            && std::is_sorted(sheet.cells().cbegin(), sheet.cells().cend(),
                [](const Cell& a, const Cell& b) { return a.row < b.row; })
        ? LXW_TRUE
        : LXW_FALSE;
    lxw_workbook* book = workbook_new_opt(file.constData(), &options);
    if (!book) {
        discard();
        throw ProgramError(kSource, QStringLiteral("The spreadsheet file %1 could not be created.").arg(path));
    }
    try {
        lxw_worksheet* ws = workbook_add_worksheet(book, nullptr);
        if (!ws)
            throw ProgramError(kSource, QStringLiteral("The spreadsheet could not be written."));
        lxw_format* bold = workbook_add_format(book);
        format_set_bold(bold);
        // The widest text of each column, by its place.
        std::vector<int> widths;
        QByteArray text;
        for (const Cell& c : sheet.cells()) {
            lxw_format* f = (c.bold || sheet.allBold()) ? bold : nullptr;
            if (!c.isNumber) {
                text = c.text.toUtf8();
                check(worksheet_write_string(ws, c.row, c.column, text.constData(), f), "text");
            } else {
                // A number cell is an amount (or a whole number): the value
                // in whole paise, without the binary leftovers of a sum.
                check(worksheet_write_number(ws, c.row, c.column, amounts::Rounded(c.number), f), "number");
            }
            if (std::size_t(c.column) >= widths.size())
                widths.resize(std::size_t(c.column) + 1, 0);
            widths[std::size_t(c.column)] = std::max(widths[std::size_t(c.column)], shownWidth(c));
        }
        // A column with no cells below the last used one has width 0 and gets the minimum, 4 + 2 =
        // 6; a longest text of 10 characters gives 12. The bold format on the column is what
        // reaches its empty cells.
        for (int col = 0; col < int(widths.size()); ++col)
            check(worksheet_set_column(ws, col, col, std::max(widths[std::size_t(col)], 4) + 2.0,
                      sheet.allBold() ? bold : nullptr),
                "width");
    } catch (...) {
        // Closing frees the workbook but also writes the file, so the removal comes after it.
        workbook_close(book);
        discard();
        throw;
    }
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR) {
        // Removed before check, which throws here.
        discard();
        check(closed, "save");
    }
}

} // namespace spreadsheet
