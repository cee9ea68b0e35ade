/*
 * Holds the voucher registers as fixed definitions and turns one, with a window's period and
 * searches, into a list and a print. BuildStatement composes the SELECT and its bound values, and
 * ReadRegister runs it and reads each result row by position, so both depend on one column order:
 * key, optional CaseID, listed columns, totals. Rows keep the shown texts apart from the stored
 * amounts; Totals adds the amounts and TotalText formats the sums. BuildPrint works from those
 * rows without reading the vouchers again, so a print shows the same texts as the list.
 */
#include "reports/cases/CaseRegisters.h"

#include "data/CaseFigures.h"
#include "data/FigureSupport.h"
#include "data/PaiseTotal.h"
#include "platform/Database.h"
#include "platform/DateText.h"
#include "platform/ProgramError.h"
#include "platform/Rounding.h"

#include <QSqlQuery>

namespace registers {

namespace {

constexpr auto kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr auto kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr auto kCentre = Qt::AlignCenter;

// Without a printColumn the column gets an empty one, which BuildPrint passes over when it prints
// cell by cell.
ListColumn col(const char* caption, int width, Qt::Alignment align, const char* source,
    CellFormat format = CellFormat::Text, const char* printColumn = "")
{
    return ListColumn{QString::fromUtf8(caption), width, align, QString::fromLatin1(source), format,
        QString::fromLatin1(printColumn)};
}

// Shared by the new-case and old-case registers. The order here is that of the list, of the SELECT
// and of the positional print, so moving an entry also moves its cell in the old-case print,
// whatever its "T" name says.
QList<ListColumn> caseColumns()
{
    return {
        col("Date", 1500, kCentre, "Date", CellFormat::Date, "T1"),
        col("Case No", 1200, kLeft, "CaseNo", CellFormat::Text, "T2"),
        col("Party", 3000, kLeft, "AccountName", CellFormat::Text, "T3"),
        col("Disbursment", 1500, kRight, "Disbursment", CellFormat::Amount, "T4"),
        col("Hire Charges", 1500, kRight, "HireCharges", CellFormat::Amount, "T5"),
        col("Agreed Val.", 1500, kRight, "AgreedValue", CellFormat::Amount, "T6"),
        col("Article", 1200, kLeft, "ArticleName", CellFormat::Text, "T7"),
        col("Vehicle No", 1200, kLeft, "VehicleNo", CellFormat::Text, "T8"),
        col("Dealer", 1500, kLeft, "DealerName", CellFormat::Text, "T9"),
        col("Guarantor", 1500, kLeft, "GName1", CellFormat::Text, "T10"),
    };
}

// Each source repeats the source of a listed column; BuildPrint compares the two to find the
// column a total stands under.
QList<Total> caseTotals()
{
    return {{QStringLiteral("Disbursment"), QStringLiteral("txtSubTotal")},
        {QStringLiteral("HireCharges"), QStringLiteral("txtTax")},
        {QStringLiteral("AgreedValue"), QStringLiteral("txtV3")}};
}

const QStringList kCaseSearches{QStringLiteral("AccountName"), QStringLiteral("CaseNo"), QStringLiteral("ArticleName"),
    QStringLiteral("DealerName"), QStringLiteral("GName1")};

// Gives "yyyy-MM-dd", whose text order is also date order, so BETWEEN can compare it with the
// stored text. An invalid date gives an empty string.
QString isoDate(const QDate& d)
{
    return d.toString(Qt::ISODate);
}

// The date cell of a register row. Unlike DateCell, a value that cannot be read as a date is shown
// as stored rather than left empty.
QString dateCell(const QVariant& v)
{
    if (v.isNull())
        return {};
    const QString stored = v.toString();
    // The stored "yyyy-MM-dd" turned round without parsing (a year's receipts
    // are listed at once); anything else goes through the date parser.
    if (stored.size() == 10 && stored.at(4) == QLatin1Char('-') && stored.at(7) == QLatin1Char('-')) {
        const QChar* c = stored.constData();
        // Day from places 8 and 9, month from 5 and 6, year from 0 to 3: "2024-03-05" becomes
        // "05-03-2024".
        const QChar out[10] = {c[8], c[9], u'-', c[5], c[6], u'-', c[0], c[1], c[2], c[3]};
        return QString(out, 10);
    }
    // Only the first ten characters are parsed, so a date stored with a time, such as "2024-03-05
    // 10:20:00", still shows its day.
    const QDate d = QDate::fromString(stored.left(10), Qt::ISODate);
    return d.isValid() ? dates::text(d) : stored;
}

QString cell(const ListColumn& c, const QVariant& v)
{
    switch (c.format) {
    case CellFormat::Date: return dateCell(v);
    case CellFormat::Amount: return AmountCell(v);
    case CellFormat::Text: break;
    }
    return v.isNull() ? QString() : v.toString();
}

} // namespace

QString TextCell(const QVariant& stored)
{
    return stored.isNull() ? QString() : stored.toString();
}

// Empties the cell for a value that holds no date, where dateCell would show the stored text.
QString DateCell(const QVariant& stored)
{
    const QDate d = figures::dateFromSql(stored);
    return d.isValid() ? dates::text(d) : QString();
}

// Source and print column stay empty: the column cannot go into a register's SELECT, and a print
// by columns skips it.
ListColumn TextColumn(const char* caption, int width, Qt::Alignment align)
{
    return ListColumn{QString::fromUtf8(caption), width, align, {}, CellFormat::Text, {}};
}

QString AmountCell(const QVariant& stored)
{
    const Figure f = Figure::fromVariant(stored);
    if (!f.isAmount())
        return {};
    return rounding::formatGrouped(f.value());
}

// The definition is built once, on the first call, and the reference stays good until the program
// ends. The other registers follow the same pattern; a caller wanting a variant must copy it, as
// OldCaseRegister does.
const Definition& NewCaseRegister()
{
    static const Definition d = [] {
        Definition r;
        r.header = QStringLiteral("NEW CASE REGISTER");
        r.keyCaption = QStringLiteral("VoucherID");
        // Both kinds of case are listed here; the query's case choice then narrows them to present
        // or closed ones.
        r.types = {QStringLiteral("New Case"), QStringLiteral("Old Case")};
        r.searchEntries = kCaseSearches;
        r.defaultSearch = {QStringLiteral("AccountName")};
        r.columns = caseColumns();
        r.totals = caseTotals();
        // This text goes into the SQL as it stands, so it must stay a fixed list of columns.
        // VoucherID comes last to give rows with the same date and case number a settled order.
        r.orderBy = QStringLiteral("Date, CaseNo, VoucherID");
        r.print = PrintStyle::None;
        return r;
    }();
    return d;
}

const Definition& OldCaseRegister()
{
    static const Definition d = [] {
        // Starts from a copy, so a change to the new-case columns, totals, searches or order
        // reaches this register and its print too.
        Definition r = NewCaseRegister();
        r.header = QStringLiteral("OLD CASE REGISTER");
        r.types = {QStringLiteral("Old Case")};
        r.print = PrintStyle::Positional;
        r.reportNumber = 105;
        return r;
    }();
    return d;
}

const Definition& InstallmentReceiptRegister()
{
    static const Definition d = [] {
        Definition r;
        r.header = QStringLiteral("INSTALLMENT RECEIPT REGISTER");
        r.keyCaption = QStringLiteral("VoucherID");
        r.types = {QStringLiteral("Installment Receipt")};
        r.searchEntries = {QStringLiteral("AccountName"), QStringLiteral("CaseNo"), QStringLiteral("VchNo"),
            QStringLiteral("InstallmentNo")};
        // Two searches can be set together, and both must match. The default search names one
        // entry for each pair.
        r.searchPairs = 2;
        r.defaultSearch = {QStringLiteral("AccountName"), QStringLiteral("CaseNo")};
        // The amounts print into N2 to N4 as numbers; N1 is left out because BuildPrint puts the
        // voucher key there.
        r.columns = {
            col("Date", 1500, kCentre, "Date", CellFormat::Date, "T1"),
            col("Case No", 1500, kLeft, "CaseNo", CellFormat::Text, "T2"),
            col("Rect. No", 1200, kCentre, "GRRRNo", CellFormat::Text, "T3"),
            col("Party", 4300, kLeft, "AccountName", CellFormat::Text, "T4"),
            col("Instl Amt.", 2000, kRight, "TotalAmount", CellFormat::Amount, "N2"),
            col("Overdue ", 2000, kRight, "BillSundryAmount", CellFormat::Amount, "N3"),
            col("Ledger Amt", 2000, kRight, "ItemsAmount", CellFormat::Amount, "N4"),
        };
        r.totals = {{QStringLiteral("TotalAmount"), QStringLiteral("txtV1")},
            {QStringLiteral("BillSundryAmount"), QStringLiteral("txtV2")},
            {QStringLiteral("ItemsAmount"), QStringLiteral("txtV3")}};
        r.orderBy = QStringLiteral("Date, VchNo, CaseNo, VoucherID");
        r.print = PrintStyle::Columns;
        r.reportNumber = 104;
        return r;
    }();
    return d;
}

const Definition& ClosedCaseRegister()
{
    static const Definition d = [] {
        Definition r;
        r.header = QStringLiteral("CLOSED CASE REGISTER");
        r.keyCaption = QStringLiteral("VoucherID");
        r.types = {QStringLiteral("Close Case")};
        r.searchEntries = {QStringLiteral("AccountName"), QStringLiteral("CaseNo")};
        r.defaultSearch = {QStringLiteral("AccountName")};
        r.columns = {
            col("Date", 1400, kCentre, "Date", CellFormat::Date, "T1"),
            col("Case No", 1000, kLeft, "CaseNo", CellFormat::Text, "T2"),
            col("Party", 3000, kLeft, "AccountName", CellFormat::Text, "T3"),
            col("Cont. Ref.", 1200, kCentre, "ItemName", CellFormat::Text, "T4"),
            col("Conti. A/c", 2000, kLeft, "AccountName1", CellFormat::Text, "T5"),
            col("Conti. Amt.", 1500, kRight, "FormIssuableAmount", CellFormat::Amount, "T6"),
            col("Rebate", 1000, kCentre, "UnitName", CellFormat::Text, "T7"),
            col("Rebate A/c", 2000, kLeft, "TransactionAccountName", CellFormat::Text, "T8"),
            col("Rebate Amt", 1500, kRight, "FormReceivableAmount", CellFormat::Amount, "T9"),
        };
        r.totals = {{QStringLiteral("FormIssuableAmount"), QStringLiteral("txtSubTotal")},
            {QStringLiteral("FormReceivableAmount"), QStringLiteral("txtTax")}};
        r.orderBy = QStringLiteral("Date, CaseNo, VoucherID");
        r.print = PrintStyle::Columns;
        r.reportNumber = 704;
        // The listed voucher is the closure, not the case. Reading CaseID lets a row lead back to
        // the case it closed, and moves the later result columns one place on.
        r.readsCaseId = true;
        return r;
    }();
    return d;
}

const Definition& ExpenseVoucherRegister()
{
    static const Definition d = [] {
        Definition r;
        r.header = QStringLiteral("EXPENSE VOUCHER REGISTER");
        r.keyCaption = QStringLiteral("VoucherID");
        r.types = {QStringLiteral("Expense Voucher")};
        r.searchEntries = kCaseSearches;
        r.defaultSearch = {QStringLiteral("AccountName")};
        r.columns = {
            col("Date", 1500, kCentre, "Date", CellFormat::Date, "T1"),
            col("Case No", 1200, kLeft, "CaseNo", CellFormat::Text, "T2"),
            col("Ins. No.", 1000, kLeft, "InstallmentNo", CellFormat::Text, "T3"),
            col("Party", 4000, kLeft, "AccountName", CellFormat::Text, "T4"),
            col("Penal Charges", 1500, kRight, "PenalCharges", CellFormat::Amount, "T5"),
            col("Bounce Charges", 1500, kRight, "BounceCharges", CellFormat::Amount, "T6"),
            col("Collection Charges", 1200, kRight, "CollectionCharges", CellFormat::Amount, "T7"),
            col("BIA Interest", 1200, kRight, "BIAInterest", CellFormat::Amount, "T8"),
            col("Narration", 1500, kLeft, "LongNarration", CellFormat::Text, "T9"),
        };
        r.totals = {{QStringLiteral("PenalCharges"), QStringLiteral("txtSubTotal")},
            {QStringLiteral("BounceCharges"), QStringLiteral("txtTax")},
            {QStringLiteral("CollectionCharges"), QStringLiteral("txtV3")},
            {QStringLiteral("BIAInterest"), QStringLiteral("txtV4")}};
        r.orderBy = QStringLiteral("Date, CaseNo, VoucherID");
        r.print = PrintStyle::Positional;
        r.reportNumber = 105;
        // Its columns are not the case registers': four amounts where those
        // have three and texts, so it is drawn with columns aligned for it.
        r.reportFile = QStringLiteral("crtExpenseVoucherRegister");
        return r;
    }();
    return d;
}

const Definition& BillRegister()
{
    static const Definition d = [] {
        Definition r;
        r.header = QStringLiteral("BILL REGISTER");
        // Only the caption differs: the key read is still VoucherID.
        r.keyCaption = QStringLiteral("BillID");
        r.types = {QStringLiteral("Salesman Bill")};
        // No session condition is added, so the query's sessionId is ignored and the period may
        // run across sessions.
        r.session = SessionRule::EverySession;
        // No combos: the first box searches the salesman, the second the bill number.
        r.searchEntries = {QStringLiteral("AccountName"), QStringLiteral("VchNo")};
        r.searchPairs = 2;
        r.defaultSearch = {QStringLiteral("AccountName"), QStringLiteral("VchNo")};
        r.columns = {
            col("Bill Date", 2000, kLeft, "Date", CellFormat::Date),
            col("Bill No", 1000, kCentre, "VchNo", CellFormat::Text),
            col("Account", 5500, kLeft, "AccountName", CellFormat::Text),
            col("From", 2000, kLeft, "OD1", CellFormat::Date),
            col("To", 2000, kLeft, "OD2", CellFormat::Date),
            col("Amount", 2000, kRight, "TotalAmount", CellFormat::Amount),
        };
        r.totals = {{QStringLiteral("TotalAmount"), QStringLiteral("txtTotal1")}};
        r.orderBy = QStringLiteral("Date, VchNo, VoucherID");
        r.print = PrintStyle::None;
        return r;
    }();
    return d;
}

CaseChoice CaseChoiceOf(bool presentCases, bool closedCases)
{
    if (presentCases == closedCases)
        return CaseChoice::All;
    return presentCases ? CaseChoice::Present : CaseChoice::Closed;
}

// Values are bound by position, so each must be appended in the order its "?" appears: types,
// from, to, session, then searches. An installment receipt query with one search filled in binds
// five: one type, two dates, the session and the search text.
Statement BuildStatement(const Definition& def, const Query& query)
{
    Statement s;
    QStringList columns{QStringLiteral("VoucherID")};
    if (def.readsCaseId)
        columns << QStringLiteral("CaseID");
    for (const ListColumn& c : def.columns)
        columns << c.source;
    // The totals' columns are selected again even though they are already listed, so that
    // ReadRegister finds them together after the cells, at an offset it can compute.
    for (const Total& t : def.totals)
        columns << t.source;

    QStringList marks;
    for (const QString& type : def.types) {
        marks << QStringLiteral("?");
        s.values << type;
    }
    s.sql = QStringLiteral("SELECT %1 FROM Voucher WHERE TransactionType IN (%2) AND Date BETWEEN ? AND ?")
                .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    // Both ends of the period are included; a from-date after the to-date matches nothing.
    s.values << isoDate(query.from) << isoDate(query.to);
    // The unary + turns the column into an expression, which keeps SQLite from choosing an index
    // on SessionID for it.
    if (def.session == SessionRule::CurrentSession) {
        // Every voucher of a year shares its session: the type and date index
        // narrows far better than the session's, so the session is only tested.
        s.sql += QStringLiteral(" AND +SessionID = ?");
        s.values << query.sessionId;
    }
    for (const Search& search : query.searches) {
        // The column comes from the definition's own list, never from the window's text.
        const int entry = def.searchEntries.indexOf(search.column);
        // Tested before the empty text is skipped, so an unknown column throws even when nothing
        // was typed for it.
        if (entry < 0)
            throw ProgramError(QStringLiteral("CaseRegisters.BuildStatement"),
                QStringLiteral("%1 is not a search entry of the %2.").arg(search.column, def.header));
        // Skips the condition and its value together, which keeps the marks and the bound values
        // in step.
        if (search.text.isEmpty())
            continue;
        // A column name cannot be bound, so it is written into the SQL. The doubled backslash is a
        // single one in the statement, and the pattern from likeFromStart has to escape with that
        // same character.
        s.sql += QStringLiteral(" AND %1 LIKE ? ESCAPE '\\'").arg(def.searchEntries.at(entry));
        s.values << db::likeFromStart(search.text);
    }
    // A case counts as closed when some 'Close Case' voucher carries its VoucherID as CaseID. The
    // test compares the listed row's own key, so it has meaning only where the rows are cases. It
    // has no marks, so nothing is bound for it.
    const QString closure = QStringLiteral(
        "EXISTS (SELECT 1 FROM Voucher c WHERE c.CaseID = Voucher.VoucherID AND c.TransactionType = 'Close Case')");
    if (query.choice == CaseChoice::Present)
        s.sql += QStringLiteral(" AND NOT ") + closure;
    else if (query.choice == CaseChoice::Closed)
        s.sql += QStringLiteral(" AND ") + closure;
    s.sql += QStringLiteral(" ORDER BY ") + def.orderBy;
    return s;
}

QList<Row> ReadRegister(const Definition& def, const Query& query)
{
    const Statement s = BuildStatement(def, query);
    QSqlQuery q = db::exec(db::CompanyDatabase, s.sql, s.values);
    QList<Row> rows;
    // The cells start after the key, or after key and CaseID. For the closed-case register, first
    // is 2 and its nine columns put the totals at 11 and 12; for the new-case register, first is 1
    // and ten columns put them at 11 to 13.
    const int first = def.readsCaseId ? 2 : 1;
    const int totalsAt = first + static_cast<int>(def.columns.size());
    while (q.next()) {
        Row r;
        r.voucherId = q.value(0).toLongLong();
        // A Null CaseID reads as 0.
        r.caseId = def.readsCaseId ? q.value(1).toLongLong() : r.voucherId;
        r.cells.reserve(def.columns.size());
        for (int i = 0; i < def.columns.size(); ++i)
            r.cells.append(cell(def.columns.at(i), q.value(first + i)));
        // The stored values are kept beside the texts, so totals need not be parsed back out of
        // formatted cells.
        r.amounts.reserve(def.totals.size());
        for (int i = 0; i < def.totals.size(); ++i)
            r.amounts.append(Figure::fromVariant(q.value(totalsAt + i)));
        rows.append(std::move(r));
    }
    return rows;
}

QList<Figure> Totals(const Definition& def, const QList<Row>& rows, int first, int count)
{
    // Each amount as its cell shows it, added in whole paise.
    QList<figures::PaiseTotal> paise(def.totals.size());
    // The end is cut to the rows there are: with 10 rows, first 8 and count 5 add rows 8 and 9. A
    // negative first starts at row 0 but still counts from where it was, so first -2 and count 5
    // add rows 0 to 2.
    const int end = count < 0 ? static_cast<int>(rows.size()) : qMin(static_cast<int>(rows.size()), first + count);
    // Rounding comes before adding, so the total agrees with the cells above it: 10.004 twice
    // gives 20.00, where the raw sum 20.008 would show 20.01.
    for (int r = qMax(0, first); r < end; ++r)
        for (int i = 0; i < paise.size(); ++i)
            paise[i] += rows.at(r).amounts.value(i).rounded();
    QList<Figure> sums;
    sums.reserve(paise.size());
    for (const figures::PaiseTotal& t : std::as_const(paise))
        sums << t.amount();
    return sums;
}

QString TotalText(const Definition& def, const Figure& total)
{
    if (!total.isAmount())
        return {};
    if (def.totalsFormat == TotalsFormat::Plain)
        return rounding::formatPlain(total.value());
    // A tie goes to the even digit: 0.125 becomes 0.12.
    return rounding::formatGrouped(rounding::roundHalfEven(total.value(), 2));
}

QString PrintTitle(const Definition& def, const QDate& from, const QDate& to)
{
    return def.header + QStringLiteral(" FROM ") + dates::text(from) + QStringLiteral(" TO ") + dates::text(to);
}

// Expects rows read with the same definition, since cells and totals are matched to it by
// position. Only the positional style is tested for; any other, None included, prints cell by cell
// through the printColumn names.
printing::PrintJob BuildPrint(const Definition& def, const QList<Row>& rows, const QDate& from, const QDate& to,
    const printing::CompanyBlock& company)
{
    printing::PrintJob job;
    job.setHeading(PrintTitle(def, from, to));
    job.setCompanyBlock(company);
    QStringList captions;
    for (const ListColumn& c : def.columns)
        captions << c.caption;
    for (const Row& r : rows) {
        printing::Row& out = job.addRow();
        out.set(QStringLiteral("N1"), static_cast<double>(r.voucherId));
        // The key goes in front of the cells as entry 0, and the totals row below puts an empty
        // text there to keep the same alignment. The printColumn names play no part in this
        // branch.
        if (def.print == PrintStyle::Positional) {
            printing::writeByPosition(out, QStringList{QString::number(r.voucherId)} + r.cells, captions,
                printing::kRegisterCaptionOffset);
            continue;
        }
        for (int i = 0; i < def.columns.size(); ++i) {
            const QString& column = def.columns.at(i).printColumn;
            if (column.isEmpty())
                continue;
            // An "N" column takes a number, read back from the shown text so that it carries the
            // cell's rounding; other columns take the text itself.
            if (column.startsWith(QLatin1Char('N'), Qt::CaseInsensitive))
                out.set(column, printing::cellNumber(r.cells.value(i)));
            else
                out.set(column, r.cells.value(i));
        }
    }
    // Without rows there is no totals line, so an empty listing gives a job with no rows.
    if (def.print == PrintStyle::Positional && !rows.isEmpty() && !def.totals.isEmpty()) {
        // The totals under their columns, "Total" in the column before the first.
        QStringList cells(def.columns.size());
        const QList<Figure> totals = Totals(def, rows);
        // Starts one past the last column, meaning that no total has found its column yet.
        qsizetype firstTotal = cells.size();
        for (qsizetype i = 0; i < def.totals.size(); ++i) {
            for (qsizetype c = 0; c < def.columns.size(); ++c) {
                if (def.columns.at(c).source != def.totals.at(i).source)
                    continue;
                cells[c] = TotalText(def, totals.at(i));
                firstTotal = qMin(firstTotal, c);
            }
        }
        // The label needs a free column to the left, so none is written if a total stands in the
        // first column or none was placed. The old-case print has its first total at index 3 and
        // "Total" under Party at 2; the expense print has them at 4 and 3, again under Party.
        if (firstTotal > 0 && firstTotal < cells.size())
            cells[firstTotal - 1] = QStringLiteral("Total");
        printing::Row& out = job.addRow();
        printing::writeByPosition(out, QStringList{QString()} + cells, captions, printing::kRegisterCaptionOffset);
        // Marks this row as the totals; N1 is not set on it, unlike the voucher rows.
        out.set(QLatin1String(printing::kRegisterTotalsMark), QStringLiteral("Total"));
    }
    return job;
}

QString ClosedOnText(qint64 caseId)
{
    const QDate closed = GetCaseCloseDate(caseId);
    // Both an invalid date and ZeroDate count as not closed and give no text.
    if (!closed.isValid() || closed == ZeroDate())
        return {};
    return QStringLiteral("Closed On : ") + dates::text(closed);
}

} // namespace registers
