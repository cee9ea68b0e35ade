#pragma once
// The printing work tables. Every printout is made in two steps: a print
// routine writes the lines it wants printed into Printing (one row per
// printed line, the heading and the company block in every row), then the
// report layout draws them. Printing2 has the same columns and serves as a
// sort table that puts a case's dues and receipts into date order. A
// company's Printing and Printing2 lie in the work database of the run
// (worktables::sqlName), so that a printout holds no lock of the company
// file; those of the company file stay, empty.
//
// A print replaces the whole table in one transaction: on failure the rows of
// the last print stay as they were. A long printout shown while it is still
// written (FirstRowsEarly) goes in steps instead: on failure its table is
// left empty.

#include "data/WorkTables.h"
#include "platform/Database.h"

#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace report {
class DataSet;
}

namespace printing {

// The 172 columns of Printing (and Printing2), in the table's order: FromDate,
// ToDate, T1-T35, N1-N12, C1-C40, N13-N40, T36-T50, M1-M40. The positional
// writers depend on this order.
const QStringList& columns();
inline constexpr int kColumnCount = 172;
// The position of a column (from 0), without regard to case; -1 for none.
int position(const QString& column);

enum class Table { Printing, Printing2 };

// The own work tables of long printouts, in the work database of the company
// file (worktables): each holds only the columns its layout reads, named as
// Printing names them, and its layout reads it by name (statements by
// worktables::sqlName). A fill into one leaves out the cells of the columns
// it does not hold (the layout reads none of them); it is emptied by the
// same rules as Printing (worktables::companyTables).
using worktables::kDayBookTable;
using worktables::kLedgersTable;
using worktables::kDailyCashBookTable;
using worktables::kVoucherRegisterTable;
using worktables::kInventoryDayBookTable;
using worktables::kSimpleInterestTable;
using worktables::kCashBookTable;
using worktables::kAccountStatementTable;
QStringList ownTables();

// One row to write. Columns are named as the tables name them, without regard
// to case: "c1" and "C1", "n1" and "N1" are one column. Dates go in as
// "yyyy-MM-dd" texts, numbers as numbers, texts as they are.
class Row {
public:
    Row() = default;
    // Throws ProgramError for a name that is not a column of the table.
    Row& set(const QString& column, const QVariant& value);
    // Throws ProgramError for a position outside 0 to 171.
    Row& setAt(int position, const QVariant& value);
    QVariant value(const QString& column) const;
    QVariant at(int position) const;
    // The columns this row writes, by position, in position order. A long
    // printout holds a hundred thousand rows of a few columns each, so a row
    // keeps only what it writes.
    const QList<std::pair<int, QVariant>>& cells() const { return m_cells; }

    // n1, the number that keeps the lines in list order: the line's serial
    // number (the value of its first list column) or its position in the list.
    Row& setOrderKey(double key) { return set(QStringLiteral("N1"), key); }

private:
    QList<std::pair<int, QVariant>> m_cells;
};

// The numeric value of a list cell as shown ("1,234.50" is 1234.5); an empty
// or non-numeric text is 0.
double cellNumber(const QString& text);

// The order key of a line: the value of its first list column when that is a
// number, otherwise its position in the list (from 1).
double orderKey(const QString& firstColumn, int position);

// Which columns carry the company block. Most reports write the standard nine
// (c1 CompanyName, c2 Address, c3 Address2, c4 City, c5 Phone, c6 Mobile,
// c7 Email, C8 TINNo, C9 CSTNo); the balance sheet writes C8 to C10 with
// their labels ("VAT No. ", "CST No. ", "PAN No. ") and only when the value is
// not empty; the salesman bill adds ITPAN in C10 and DealsIn in C13; the
// purchase bill adds DealsIn in C13.
enum class CompanyBlockStyle { Standard, BalanceSheet, SalesmanBill, PurchaseBill };

struct CompanyBlock {
    QList<QPair<QString, QVariant>> columns;
    void applyTo(Row& row) const;
};

// Reads the company row of the company database ("Select * From Company") and
// builds the block. A company without its row gives empty columns. Throws
// db::SqlError when the table cannot be read.
CompanyBlock readCompanyBlock(CompanyBlockStyle style = CompanyBlockStyle::Standard,
    const QString& connection = db::CompanyDatabase);

// The rows of a printout, held compactly: each row the cells it sets, a
// number as a double, a text in UTF-8 (as the engine stores it), any other
// value as it is. The rows are written several to a statement, the engine
// reading the texts where they lie.
class RowStore {
public:
    // Starts a row; the cells set after it are its own.
    void addRow();
    // A cell of the last row; a later value of the same column wins. A value
    // as Row takes it (a date as its "yyyy-MM-dd" text); Null sets nothing.
    void setText(int position, const QString& text);
    // A text already in UTF-8 (as setText would store it).
    void setUtf8(int position, QByteArrayView utf8);
    void setNumber(int position, double value);
    void setValue(int position, const QVariant& value);
    // A row of its own, added.
    void append(const Row& row);

    // Empties the store, keeping its room.
    void clear();
    qsizetype rowCount() const { return m_rowStarts.size(); }
    bool isEmpty() const { return m_rowStarts.isEmpty(); }
    // The row as a Row (its cells in position order).
    Row row(qsizetype r) const;

    // A column of a table that rows are packed for as the table gives them
    // back: the printout's column at the position, held as a number (REAL)
    // or as a text (TEXT).
    struct TableColumn {
        int position = -1;
        bool real = false;
    };
    // Rows [first, last) packed into the set, each value as the table gives
    // it back once written: the row's own, else the every-row value (row 0
    // of `every`), else Null; a number of a REAL column as a real (Null when
    // it is not a number), a text of a TEXT column as it is. False, with
    // nothing more packed, at a value the table would hold otherwise (a
    // number in a TEXT column, a text in a REAL one, any other value).
    bool packRows(qsizetype first, qsizetype last, const RowStore& every, const std::vector<TableColumn>& columns,
        report::DataSet& into) const;

private:
    friend class StoreWriter;
    friend class Batch;
    enum class Kind : quint8 { Text, Number, Variant };
    struct Cell {
        quint8 position;
        Kind kind;
        quint32 length; // of a text
        union {
            double number;
            qint64 at; // a text's offset in m_texts, a value's index in m_variants
        };
    };
    void add(Cell cell);
    // Lists that grow in place (a million rows are copied into a larger
    // block otherwise).
    QList<Cell> m_cells;
    QList<qsizetype> m_rowStarts; // the index of each row's first cell
    QByteArray m_texts;
    QList<QVariant> m_variants;
};

// Empties the table and writes the rows, in one transaction on the connection.
// With no rows nothing happens and false is returned: the table keeps the last
// print's rows and no report is to be shown. A failure rolls back and throws
// db::SqlError.
bool fill(const QString& connection, Table table, const QList<Row>& rows);

// A print in progress: values that go into every row (the heading, the
// company block, an account's name printed once) and the rows themselves.
class PrintJob {
public:
    explicit PrintJob(const QString& connection = db::CompanyDatabase, Table table = Table::Printing);
    // A printout into its own work table (one of ownTables()) in the work
    // database of a company file.
    static PrintJob intoOwnTable(const QString& table, const QString& connection = db::CompanyDatabase);

    // T16 the report's heading, T17 its second line (or its only heading).
    void setHeading(const QString& t16, const QString& t17 = {});
    void setCompanyBlock(const CompanyBlock& block);
    // A value written into every row; a row's own value of the column wins.
    void setEveryRow(const QString& column, const QVariant& value);
    // The every-row values that no row sets itself are written in the first
    // row only (a long printout's rows are the lighter): readRows gives every
    // row them. For printouts into Printing read back through readRows
    // alone; Printing2, read as it lies, keeps them in every row.
    void setEveryRowInFirstRow();

    // A row to set. It joins the job's rows when the next row is begun or the
    // rows are read or written: set a row before beginning the next.
    Row& addRow();
    // The road of long printouts: the rows made as they are written, a
    // statement's rows at a time, by a function that sets row r's cells (by
    // position) into the row it is given; none is kept beyond its statement.
    // The columns are those the function may set. A job has either these
    // rows or rows added. The rows of a long printout are made on threads of
    // their own while the ones before are written, each thread with its own
    // function, which `sources` makes: each function keeps only what is its
    // own and reads only what stays unchanged until write() returns.
    using RowSource = std::function<void(qsizetype r, RowStore& row)>;
    using RowSources = std::function<RowSource()>;
    void setRows(qsizetype count, const QList<int>& columns, RowSources sources);
    // The sources of a function that keeps nothing of its own: every thread
    // calls the same.
    static RowSources sameSource(RowSource source);

    int rowCount() const;

    // The rows with the every-row values, as they are written.
    QList<Row> finishedRows() const;
    // fill() with the finished rows.
    bool write() const;

private:
    void flush() const;

    QString m_connection;
    Table m_table;
    QString m_ownTable; // the own work table written, in place of the table
    Row m_every;
    bool m_everyRowInFirstRow = false;
    mutable RowStore m_store;
    mutable Row m_pending; // the row addRow gave, not yet in the store
    mutable bool m_hasPending = false;
    qsizetype m_sourceCount = 0;
    QList<int> m_sourceColumns;
    RowSources m_sources;
};

// A long printout shown while it is still written. While a FirstRowsEarly
// lives on a thread, a printout of more than 2 * kFirstRows rows written there
// into its own work table commits its first rows on their own and calls
// `readable` (on that thread) once they can be read; the rest follow in
// steps of their own, each committed. Meanwhile fillGoingOn tells a reader
// of the table how far it may read and when the table is whole. Only a
// thread other than the one that shows the printout holds one (a reader
// waits for the fill's end).
inline constexpr qsizetype kFirstRows = 4096;
class FirstRowsEarly {
public:
    explicit FirstRowsEarly(std::function<void()> readable);
    ~FirstRowsEarly();
    FirstRowsEarly(const FirstRowsEarly&) = delete;
    FirstRowsEarly& operator=(const FirstRowsEarly&) = delete;

private:
    friend class StoreWriter;
    std::function<void()> m_readable;
    FirstRowsEarly* m_outer;
};

// A fill in steps going on, as its readers see it.
class FillGoingOn {
public:
    // Where the fill is: the rows committed so far (they can be read before
    // the fill ends), the columns whose every-row values lie in the first
    // row only (columnsInFirstRowOnly once the table is whole), and whether
    // it has ended and then whether whole.
    struct Progress {
        qsizetype committed = 0;
        QStringList once;
        bool ended = false;
        bool whole = false;
    };
    // Waits until more than `rows` rows are committed or the fill ends.
    Progress waitBeyond(qsizetype rows) const;
    // Waits for the fill's end: true when the table then holds the whole
    // printout, false when the fill failed or was given up (the table is
    // then emptied).
    bool waitForEnd() const;
    // Nobody is to see the printout (its viewer has closed): the fill stops
    // at its next step and empties the table.
    void giveUp();
    bool givenUp() const;
    // True while the fill goes on and its printout is still to be seen: it
    // has neither ended nor been given up.
    bool toShow() const;

    // The rows as the fill's source made them, handed over to one reader
    // store by store once written, so that it packs them without reading
    // them back: true for the first reader that asks, while the fill goes
    // on, when the fill hands them over (decided before its first commit).
    bool takeMadeRows() const;
    // The next store of the rows in order, waiting for it; null once the
    // fill has ended (whole or not: waitForEnd tells) or no longer hands
    // them over.
    std::unique_ptr<RowStore> nextMadeRows() const;
    // The every-row values, as the made rows take them (its one row).
    const RowStore& everyRow() const { return m_every; }
    // The reader packs no more made rows (it reads the table instead).
    void stopHanding() const;

    // A reader's run over the committed rows, which holds the table's file
    // while it reads: it begins once no commit of the fill is under way, and
    // a step's commit waits for the run under way to end. The fill's commit
    // then finds the file free at once rather than retrying its lock after
    // pauses.
    class Run {
    public:
        explicit Run(const FillGoingOn& fill);
        ~Run();
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;

    private:
        const FillGoingOn& m_fill;
    };

private:
    friend class StoreWriter;
    // A commit of the fill's, once no run is under way; no run begins until
    // it ends.
    class Commit {
    public:
        explicit Commit(FillGoingOn* fill);
        ~Commit();
        Commit(const Commit&) = delete;
        Commit& operator=(const Commit&) = delete;

    private:
        FillGoingOn* m_fill;
    };
    // From the fill: its rows are made apart and handed over, and their
    // every-row values; a store whose rows are written.
    void handOver(const RowStore& every);
    // The store back when the rows are no longer handed over.
    std::unique_ptr<RowStore> hand(std::unique_ptr<RowStore> rows);
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    mutable bool m_reading = false;
    mutable bool m_handing = false;
    mutable bool m_handTaken = false;
    mutable std::deque<std::unique_ptr<RowStore>> m_made;
    RowStore m_every;
    bool m_committing = false;
    qsizetype m_committed = 0;
    QStringList m_once;
    bool m_ended = false;
    bool m_whole = false;
    bool m_givenUp = false;
};
// The fill in steps of the table going on now, on any connection of the
// program on the file; null when there is none.
std::shared_ptr<FillGoingOn> fillGoingOn(const QString& connection, const QString& table);
// True while a fill in steps of any work table of the file goes on.
bool anyFillGoingOn(const QString& connection);
// True while a fill in steps of the file goes on whose printout is still to
// be seen (not given up): a viewer shows its first page or is to show it.
bool anyFillToShow(const QString& connection);

// The columns of the printout in the table whose values its fill wrote in the
// first row only, as the values of every row (PrintJob::setEveryRowInFirstRow);
// empty when there are none or the table has been written since in another way.
QStringList columnsInFirstRowOnly(const QString& connection, const QString& table);

// The positional writers of lists whose columns vary. List column i (from 1,
// the item text at 0 is not copied) goes to the column at position i + 1 (T1,
// T2, ...); the caption of list column k (from 1) goes to the column at
// position k + captionOffset: 20 for the receivable registers (T20 on), 19 for
// the monthly collection report (T19 on). Only columns that keep the captions
// within T35 are written: 16 for the registers, 17 for the monthly collection
// report; wider lists print their first columns.
inline constexpr int kRegisterCaptionOffset = 20;
inline constexpr int kMonthlyCollectionCaptionOffset = 19;
// The column that marks the first totals row of a positional register's
// printout (its layout rules the totals off with it); beyond the cells of
// the registers that print totals (the receivable registers, report 105).
inline constexpr const char* kRegisterTotalsMark = "T14";
int maxPositionalColumns(int captionOffset);
void writeByPosition(Row& row, const QStringList& cells, const QStringList& captions, int captionOffset);

// Printing2 read back in date order: "FromDate, T1, N1" puts a due before a
// receipt of the same date (the case ledger); "FromDate, N1" follows the
// numbers whatever the kind (the expense-voucher window).
enum class Printing2Order { DateKindNumber, DateNumber };
QSqlQuery readPrinting2(Printing2Order order, const QString& connection = db::CompanyDatabase);

} // namespace printing
