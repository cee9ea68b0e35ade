#pragma once
// The case and voucher registers: the new-case, old-case, installment
// receipt, closed-case, expense voucher and salesman bill registers.
//
// Each register is a definition (voucher types, session rule, search
// entries, list columns and their formats, totals, order, print columns,
// report number). One routine turns a definition and the values of a window
// (period, searches, case choice) into one statement with every value bound,
// selecting only the listed columns, and reads its rows. The totals are
// Figures: a Null stored amount shows an empty cell and leaves its column's
// total empty.

#include "data/Figure.h"
#include "reports/PrintingTables.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <Qt>

#include <bit>

namespace registers {

enum class CellFormat {
    Text,   // as stored
    Date,   // "dd-MM-yyyy"
    Amount, // rounded to 2 decimals, "0.00"; empty for a Null value
};

struct ListColumn {
    QString caption;
    int widthTwips = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
    QString source; // the Voucher column
    CellFormat format = CellFormat::Text;
    QString printColumn; // the Printing column of the cell ("T1", "N2"); empty: not printed
};

enum class SessionRule { CurrentSession, EverySession };
enum class TotalsFormat { Grouped, Plain }; // "#,##0.00" after rounding, or the plain sum "0.00"
enum class PrintStyle {
    None,       // the register exports instead
    Columns,    // each cell into its own printColumn
    Positional, // cells into T1 on and the captions from T20 on (report 105)
};

struct Total {
    QString source; // the Voucher column summed
    QString box;    // the window's totals box
};

struct Definition {
    QString header;        // "NEW CASE REGISTER"
    QString keyCaption;    // caption of the hidden key column
    QStringList types;     // TransactionType values listed
    SessionRule session = SessionRule::CurrentSession;
    QStringList searchEntries; // the fixed entries of the search combos
    int searchPairs = 1;
    QStringList defaultSearch; // the entry each pair stands on when the window opens
    QList<ListColumn> columns;
    QList<Total> totals;
    QString orderBy;       // a fixed order of the statement
    TotalsFormat totalsFormat = TotalsFormat::Grouped;
    PrintStyle print = PrintStyle::None;
    int reportNumber = 0;
    QString reportFile;    // a layout of the register's own, drawn in place of the report number's
    bool readsCaseId = false; // the row carries the closure's CaseID (closed-case register)
};

const Definition& NewCaseRegister();
const Definition& OldCaseRegister();
const Definition& InstallmentReceiptRegister();
const Definition& ClosedCaseRegister();
const Definition& ExpenseVoucherRegister();
const Definition& BillRegister();

// Which cases the new-case register lists.
enum class CaseChoice { All, Present, Closed };
// The two check boxes: both ticked or both cleared mean all cases.
CaseChoice CaseChoiceOf(bool presentCases, bool closedCases);

struct Search {
    QString column; // one of the definition's search entries
    QString text;   // as typed; empty adds no condition
};

struct Query {
    QDate from;
    QDate to;
    QList<Search> searches;
    CaseChoice choice = CaseChoice::All;
    qint64 sessionId = 0;
};

struct Statement {
    QString sql;
    QVariantList values;
};

// The bound statement. Throws ProgramError for a search column that is not
// one of the definition's entries.
Statement BuildStatement(const Definition& def, const Query& query);

struct Row {
    qint64 voucherId = 0;
    qint64 caseId = 0;     // the closed case (closed-case register), else the row's own key
    QStringList cells;     // the visible cells, in column order
    QList<Figure> amounts; // the stored values of the totals, in their order
};

// Runs the statement and builds the rows. Throws db::SqlError or ProgramError.
QList<Row> ReadRegister(const Definition& def, const Query& query);

// The totals of rows [first, first + count) (count < 0: to the end), each
// amount added rounded to paise, as its cell shows it.
QList<Figure> Totals(const Definition& def, const QList<Row>& rows, int first = 0, int count = -1);
// A total as its box shows it: empty for a Null total.
QString TotalText(const Definition& def, const Figure& total);
// A stored amount as its cell shows it, "#,##0.00".
QString AmountCell(const QVariant& stored);
// A stored value as its text; empty for Null.
QString TextCell(const QVariant& stored);
// A stored date as its text; empty when it holds no date.
QString DateCell(const QVariant& stored);
// The cell of a column as the row before showed it, when the column's value
// is the same: the rows of one case follow one another in a long list, and
// their case's texts are one string each, held once. make(stored) writes a
// new value's cell.
class RepeatedCell {
public:
    template <class Make>
    QString of(const QVariant& stored, Make make)
    {
        if (!m_set || stored.metaType() != m_stored.metaType() || stored.isNull() != m_stored.isNull()
            || stored != m_stored) {
            m_stored = stored;
            m_text = make(stored);
            m_set = true;
        }
        return m_text;
    }

private:
    QVariant m_stored;
    QString m_text;
    bool m_set = false;
};
// The same for an amount's cell: a value the same to the bit.
class RepeatedAmount {
public:
    template <class Make>
    QString of(const Figure& amount, Make make)
    {
        const quint64 bits = std::bit_cast<quint64>(amount.value());
        if (!m_set || amount.kind() != m_kind || bits != m_bits) {
            m_kind = amount.kind();
            m_bits = bits;
            m_text = make(amount);
            m_set = true;
        }
        return m_text;
    }

private:
    Figure::Kind m_kind = Figure::Kind::Null;
    quint64 m_bits = 0;
    QString m_text;
    bool m_set = false;
};

// A text column of a list whose rows are read outside the register statement.
ListColumn TextColumn(const char* caption, int width, Qt::Alignment align);

// "<HEADER> FROM dd-MM-yyyy TO dd-MM-yyyy".
QString PrintTitle(const Definition& def, const QDate& from, const QDate& to);

// The print of the rows listed: T16 with the listing's dates, n1 the key, the
// columns of the definition and the company block in every row. A positional
// print with totals ends with a row of them under their columns ("Total"
// before the first, the totals mark set, no key).
printing::PrintJob BuildPrint(const Definition& def, const QList<Row>& rows, const QDate& from, const QDate& to,
    const printing::CompanyBlock& company);

// "Closed On : dd-MM-yyyy" for a case with a 'Close Case' voucher, else empty.
QString ClosedOnText(qint64 caseId);

} // namespace registers
