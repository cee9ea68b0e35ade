#pragma once
// The voucher lines of the day book and of the voucher registers: the Tran
// rows of a period, voucher by voucher (by Date, VoucherID, DC, then stored
// order, so a voucher's credit lines come before its debit lines), one list row
// per line. The first row of a voucher carries its date and type; the long
// narration of the voucher comes by a join, on the first row or on every row.
//
// Amounts are rounded to 2 decimals (half to even) before they are shown and
// before they enter the debit or credit total. A line whose amount is Null
// shows an empty cell and makes its side's total Null (shown empty). A line
// whose side is neither 'D' nor 'C' shows no amount and counts in no total.
// A line whose Voucher row is missing shows an empty narration.

#include "data/Figure.h"
#include "platform/LargeBlocks.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <mutex>

namespace accountreports {

using Rows = QList<QStringList>;

// A list's column: caption, width in twips, alignment.
struct Column {
    QString caption;
    int twips;
    Qt::Alignment alignment;
};

// What a cell of a line's row holds.
enum class LineCell {
    Key,       // VoucherID, on every row (the drill-down reads it)
    Date,      // "dd-MM-yyyy", first row of the voucher only
    Type,      // TranType, first row only
    FirstKey,  // VoucherID, first row only
    Account,   // AccountName, every row
    Debit,     // amount of a 'D' line
    Credit,    // amount of a 'C' line
    Narration, // LongNarration of the voucher
    Balance,   // the running balance with " Dr." or " Cr." (the ledgers)
};

enum class NarrationOn { FirstRow, EveryRow };
enum class AmountFormat { Grouped, Plain }; // "#,##0.00" or "0.00"

struct LineQuery {
    QDate from;
    QDate to;
    // A further condition on the line, over Tran aliased t, made by the
    // caller from fixed pieces only; its values are bound.
    QString condition;
    QVariantList values;
    QList<LineCell> cells;
    NarrationOn narration = NarrationOn::FirstRow;
    AmountFormat amounts = AmountFormat::Grouped;
};

// An iterator over a list whose rows are made as they are asked for (by
// the list's operator[]).
template <class List, class Value>
class MadeRowIterator {
public:
    MadeRowIterator(const List* list, qsizetype at) : m_list(list), m_at(at) {}
    Value operator*() const { return (*m_list)[m_at]; }
    MadeRowIterator& operator++()
    {
        ++m_at;
        return *this;
    }
    bool operator!=(const MadeRowIterator& other) const { return m_at != other.m_at; }
    bool operator==(const MadeRowIterator& other) const { return m_at == other.m_at; }

private:
    const List* m_list;
    qsizetype m_at;
};

// The texts of a list, each held once, one after another: a text costs its
// characters and one number (a million lines carry many narrations). The
// lists built from one read (the ledgers of a continuous ledger) may share
// one, so a text several of them show is held and entered once.
class LineTexts {
public:
    // The index of the text, entered on its first use; -1 for an empty one.
    // Lists built on several threads at once may enter their texts into one
    // store (nothing reads it meanwhile).
    qint32 enter(const QString& t);
    // The text at the index; empty for -1 or outside.
    QString at(qint32 index) const;
    // The same characters where they lie, valid while the store is unchanged.
    QStringView view(qint32 index) const;
    // No more texts come: the look-up table and spare room given back.
    void finish();

private:
    QString m_chars;
    qsizetype m_advised = 0; // the room of m_chars last advised
    QList<qint32> m_ends;
    QHash<QString, qint32> m_known;
    std::mutex m_entering;
};

// The lines of a list as read: one plain record a line, each text held once
// however many lines carry it (a date, type, account name or narration),
// the cells' texts made when they are asked for (a year's day book or
// continuous ledger is a million lines). Copies share the lines.
//
// A list may instead hold rows of a fixed number of cells, each cell a text of
// the list, an amount or empty (the two-sided pages of the daily cash book,
// whose rows are not one line each): the same texts held once, the amounts
// made into texts when asked for. A list holds lines or such rows, never both.
class LineRows {
public:
    struct Line {
        qint64 voucherId = 0;
        double amount = 0; // rounded to 2 decimals
        qint32 date = -1;  // texts of the list: -1 none
        qint32 type = -1;
        qint32 account = -1;
        qint32 narration = -1;
        char side = 0;        // 'D', 'C' or another
        char balanceSide = 0; // 'D', 'C', or 0: no balance (empty cell)
        bool null = false;    // a Null amount
        bool first = false;   // the first line of its voucher
        bool keyless = false; // no voucher (a ledger's opening line): no key
    };

    // Fills the list line by line (or row by row), each text entered once.
    class Writer {
    public:
        // The list's texts go to shared when given (finished by its owner),
        // else to a store of the list's own.
        Writer(LineRows& rows, const QList<LineCell>& cells, NarrationOn narration, AmountFormat amounts,
            std::shared_ptr<LineTexts> shared = {});
        // A list of rows of `cells` cells each, amounts "#,##0.00".
        Writer(LineRows& rows, int cells);
        // The index of the text, entered on its first use; -1 for an empty one.
        qint32 text(const QString& t) { return m_rows.m_texts->enter(t); }
        // The store the list's texts go to.
        const LineTexts* texts() const { return m_rows.m_texts.get(); }
        void append(const Line& line) { m_rows.m_lines.append(line); }
        // A line with a running balance (every line of the list has one, or
        // none has): its absolute value, as the Balance cell formats it.
        void append(const Line& line, double balance)
        {
            m_rows.m_lines.append(line);
            m_rows.m_balances.append(balance);
        }
        void reserve(qsizetype lines, bool balances = false)
        {
            m_rows.m_lines.reserve(lines);
            largeblocks::adviseLargePages(
                m_rows.m_lines.constData(), size_t(m_rows.m_lines.capacity()) * sizeof(Line));
            if (balances)
                m_rows.m_balances.reserve(lines);
        }
        // A new row of empty cells; its index.
        qsizetype addRow()
        {
            m_rows.m_cellSlots.insert(m_rows.m_cellSlots.size(), m_rows.m_rowCells, kEmptyCell);
            return m_rows.size() - 1;
        }
        // A cell of a row: a text of the list (from text(); -1 empties it), or
        // an amount, rounded to 2 decimals (half to even).
        void setText(qsizetype row, int cell, qint32 text) { slot(row, cell) = text < 0 ? kEmptyCell : text; }
        void setAmount(qsizetype row, int cell, double amount);
        // Room for count amounts more, for cells set on several threads at
        // once (setAmountAt, each thread its own cells and places): the place
        // of the first.
        qsizetype addAmounts(qsizetype count);
        // An amount cell, its amount at a place addAmounts gave.
        void setAmountAt(qsizetype row, int cell, qsizetype at, double amount);
        qsizetype rowCount() const { return m_rows.size(); }
        // Room for the rows and their amounts.
        void reserveRows(qsizetype rows, qsizetype amounts);
        // Gives back the room reserved beyond the lines.
        void finish();

    private:
        qint32& slot(qsizetype row, int cell) { return m_rows.m_cellSlots[row * m_rows.m_rowCells + cell]; }

        LineRows& m_rows;
        bool m_ownTexts = true;
    };

    qsizetype size() const { return m_rowCells > 0 ? m_cellSlots.size() / m_rowCells : m_lines.size(); }
    bool isEmpty() const { return size() == 0; }
    int columnCount() const { return m_rowCells > 0 ? m_rowCells : int(m_cells.size()); }
    // A cell as the list shows it; empty outside the list.
    QString cell(qsizetype row, int column) const;
    // A list of lines: the cell's text as its place in texts() (-1 for an
    // empty cell), for a cell that shows a text of the list as it is (date,
    // type, account, narration); kNotAText for any other cell.
    static constexpr qint32 kNotAText = -2;
    qint32 textIndex(qsizetype row, int column) const;
    // The store of the list's texts (shared by the lists built together).
    const LineTexts* texts() const { return m_texts.get(); }
    QStringList row(qsizetype row) const;
    QStringList operator[](qsizetype r) const { return row(r); }
    QStringList value(qsizetype r) const { return r >= 0 && r < size() ? row(r) : QStringList(); }
    Rows toRows() const;

    using const_iterator = MadeRowIterator<LineRows, QStringList>;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // The line's record (a list of lines).
    const Line& line(qsizetype row) const { return m_lines.at(row); }
    // The narration of each line that holds pending there: of(its voucher id).
    template <class Of>
    void fillNarrations(qint32 pending, const Of& of)
    {
        for (Line& l : m_lines)
            if (l.narration == pending)
                l.narration = of(l.voucherId);
    }

private:
    friend struct LineRowsBuilder;
    // A cell of a list of rows: a text's number, empty, or the amount at
    // kFirstAmount - slot.
    static constexpr qint32 kEmptyCell = -1;
    static constexpr qint32 kFirstAmount = -2;

    QString amountText(double amount) const;
    QString amountText(const Line& l) const;
    QString balanceText(qsizetype row) const;
    QString textAt(qint32 at) const;

    QList<Line> m_lines;
    QList<double> m_balances; // by line, for lists with a running balance
    // The list's texts, shared by its copies (and by lists built together).
    std::shared_ptr<LineTexts> m_texts;
    QList<LineCell> m_cells;
    // A list of rows: m_rowCells cells a row, one slot each, row after row.
    int m_rowCells = 0;
    QList<qint32> m_cellSlots;
    QList<double> m_cellAmounts; // the amounts of the cells, rounded
    NarrationOn m_narration = NarrationOn::FirstRow;
    AmountFormat m_amounts = AmountFormat::Grouped;
};

struct LineList {
    LineRows rows;
    Figure debit;  // total of the rounded debit amounts
    Figure credit; // total of the rounded credit amounts
};

// Lists the lines; a failing query throws db::SqlError.
LineList ListVoucherLines(const LineQuery& query);
// The same, the lines of a period read whole read over that many lanes of
// one moment (none for 0; none either for a further condition, or where the
// caller holds a read of the books): the list takes its moment itself.
LineList ListVoucherLines(const LineQuery& query, int lanes);

// The span of the lines table's rowids, which lie near enough together: room
// for every line of the books when they are read whole; 0 for no lines.
qint64 TranLinesSpan();
// The lowest and the highest rowid of the lines table; (0, -1) for none.
std::pair<qint64, qint64> TranRowids();
// The same of another table of the company (a name of the program's own).
std::pair<qint64, qint64> RowidsOf(const QString& table);
// The span from which a read of the lines table whole pays to be read in
// ranges over lanes of one moment (db::openLanes).
constexpr qint64 kLeastLaneLines = 100000;

// A total as the total boxes show it: rounded to 2 decimals, "#,##0.00";
// empty for Null.
QString GroupedTotal(const Figure& total);

} // namespace accountreports
