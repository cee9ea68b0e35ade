#include "reports/PrintingTables.h"

#include "platform/ProgramError.h"
#include "platform/ReadTransaction.h"
#include "platform/report/Format.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSqlRecord>

#include <algorithm>

namespace printing {

namespace {

const QString kSource = QStringLiteral("Printing");

QStringList buildColumns()
{
    QStringList c{QStringLiteral("FromDate"), QStringLiteral("ToDate")};
    auto range = [&c](const char* prefix, int from, int to) {
        for (int i = from; i <= to; ++i)
            c.append(QLatin1String(prefix) + QString::number(i));
    };
    range("T", 1, 35);
    range("N", 1, 12);
    range("C", 1, 40);
    range("N", 13, 40);
    range("T", 36, 50);
    range("M", 1, 40);
    return c;
}

const QHash<QString, int>& positions()
{
    static const QHash<QString, int> p = [] {
        QHash<QString, int> h;
        const QStringList& c = columns();
        for (int i = 0; i < c.size(); ++i)
            h.insert(c.at(i).toUpper(), i);
        return h;
    }();
    return p;
}

QVariant stored(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDate: return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: return value.toDateTime().date().toString(Qt::ISODate);
    default: return value;
    }
}

QString tableName(Table table)
{
    return table == Table::Printing ? QStringLiteral("Printing") : QStringLiteral("Printing2");
}

QString text(const QSqlRecord& r, const char* column)
{
    const int i = r.indexOf(QLatin1String(column));
    return i < 0 ? QString() : r.value(i).toString();
}

} // namespace

const QStringList& columns()
{
    static const QStringList c = buildColumns();
    return c;
}

int position(const QString& column)
{
    const auto& p = positions();
    const auto found = p.constFind(column);
    return found != p.constEnd() ? found.value() : p.value(column.toUpper(), -1);
}

namespace {
auto cellAt(const QList<std::pair<int, QVariant>>& cells, int position)
{
    return std::lower_bound(cells.cbegin(), cells.cend(), position,
        [](const std::pair<int, QVariant>& c, int p) { return c.first < p; });
}
} // namespace

Row& Row::set(const QString& column, const QVariant& value)
{
    const int p = position(column);
    if (p < 0)
        throw ProgramError(kSource, QStringLiteral("Printing has no column %1.").arg(column));
    return setAt(p, value);
}

Row& Row::setAt(int position, const QVariant& value)
{
    if (position < 0 || position >= kColumnCount)
        throw ProgramError(kSource, QStringLiteral("Printing has no column at position %1.").arg(position));
    // A row is written cell by cell, most often in column order.
    if (m_cells.isEmpty() || m_cells.constLast().first < position) {
        if (m_cells.isEmpty())
            m_cells.reserve(8);
        m_cells.append({position, stored(value)});
        return *this;
    }
    const auto it = cellAt(m_cells, position);
    const qsizetype i = it - m_cells.cbegin();
    if (it != m_cells.cend() && it->first == position)
        m_cells[i].second = stored(value);
    else
        m_cells.insert(i, {position, stored(value)});
    return *this;
}

QVariant Row::at(int position) const
{
    const auto it = cellAt(m_cells, position);
    return it != m_cells.cend() && it->first == position ? it->second : QVariant();
}

QVariant Row::value(const QString& column) const
{
    return at(position(column));
}

double cellNumber(const QString& text)
{
    return report::toNumber(text);
}

double orderKey(const QString& firstColumn, int position)
{
    QString t = firstColumn.trimmed();
    t.remove(QLatin1Char(','));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : position;
}

void CompanyBlock::applyTo(Row& row) const
{
    for (const auto& c : columns)
        row.set(c.first, c.second);
}

CompanyBlock readCompanyBlock(CompanyBlockStyle style, const QString& connection)
{
    QSqlQuery q = db::exec(connection, QStringLiteral("SELECT * FROM Company"));
    QSqlRecord r;
    if (q.next())
        r = q.record();
    CompanyBlock b;
    auto add = [&b](const char* column, const QString& value) { b.columns.append({QLatin1String(column), value}); };
    add("C1", text(r, "CompanyName"));
    add("C2", text(r, "Address"));
    add("C3", text(r, "Address2"));
    add("C4", text(r, "City"));
    add("C5", text(r, "Phone"));
    add("C6", text(r, "Mobile"));
    add("C7", text(r, "Email"));
    const QString tin = text(r, "TINNo");
    const QString cst = text(r, "CSTNo");
    const QString pan = text(r, "ITPAN");
    const QString dealsIn = text(r, "DealsIn");
    if (style == CompanyBlockStyle::BalanceSheet) {
        auto labelled = [](const QString& label, const QString& value) {
            return value.isEmpty() ? QString() : label + value;
        };
        add("C8", labelled(QStringLiteral("VAT No. "), tin));
        add("C9", labelled(QStringLiteral("CST No. "), cst));
        add("C10", labelled(QStringLiteral("PAN No. "), pan));
        return b;
    }
    add("C8", tin);
    add("C9", cst);
    if (style == CompanyBlockStyle::SalesmanBill)
        add("C10", pan);
    if (style == CompanyBlockStyle::SalesmanBill || style == CompanyBlockStyle::PurchaseBill)
        add("C13", dealsIn);
    return b;
}

namespace {

// Empties the table and writes the rows, each completed with the every-row
// values it does not set itself.
bool fillRows(const QString& connection, Table table, const QList<Row>& rows, const Row* every)
{
    if (rows.isEmpty())
        return false;
    const QString name = tableName(table);
    // The emptying of a closed viewer's rows, still to run, would take the
    // rows written now: it runs first (unless this fill is part of a larger
    // write that holds the file, which the emptying would wait for).
    if (db::checkpointThreadHasWork() && !db::holdsRead(connection))
        db::waitForCheckpoints();
    db::Transaction transaction(connection);
    // The last printout's rows go, their bytes overwritten.
    db::emptyTablesSecurely(connection, {name});
    // Only the columns that some row writes are bound: the others stay Null
    // either way, and a long printout binds a few columns instead of all.
    QList<bool> written(kColumnCount, false);
    for (const Row& row : rows)
        for (const auto& cell : row.cells())
            if (!cell.second.isNull())
                written[cell.first] = true;
    QList<std::pair<int, QVariant>> defaults; // the every-row values, by position
    if (every)
        for (const auto& cell : every->cells())
            if (!cell.second.isNull()) {
                written[cell.first] = true;
                defaults.append(cell);
            }
    QList<int> used;
    for (int i = 0; i < kColumnCount; ++i)
        if (written.at(i))
            used.append(i);
    if (used.isEmpty())
        used.append(0);
    QStringList names;
    QStringList marks;
    for (int i : used) {
        names.append(columns().at(i));
        marks.append(QStringLiteral("?"));
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(name, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    QList<int> slot(kColumnCount, -1); // position -> placeholder
    for (int k = 0; k < used.size(); ++k)
        slot[used.at(k)] = k;
    // One statement stepped on the engine for every row. The every-row
    // values are bound once; a row binds only its own cells, and the cells
    // the row before bound and this one does not go back to the every-row
    // value (or Null).
    db::Cursor insert(connection, sql);
    QList<QVariant> base(used.size()); // by placeholder
    for (const auto& cell : defaults)
        base[slot.at(cell.first)] = cell.second;
    for (int k = 0; k < used.size(); ++k)
        insert.bindAt(k, base.at(k));
    QList<qsizetype> stamp(used.size(), -1); // the row that bound the placeholder last
    QList<int> previous;                     // the placeholders the row before bound
    QList<int> current;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        current.clear();
        for (const auto& cell : rows.at(r).cells()) {
            const int k = slot.at(cell.first);
            if (k < 0 || (cell.second.isNull() && every))
                continue;
            insert.bindAt(k, cell.second);
            stamp[k] = r;
            current.append(k);
        }
        for (int k : std::as_const(previous))
            if (stamp.at(k) != r) {
                insert.bindAt(k, base.at(k));
                stamp[k] = -1;
            }
        insert.runAgain();
        previous.swap(current);
    }
    transaction.commit();
    return true;
}

} // namespace

bool fill(const QString& connection, Table table, const QList<Row>& rows)
{
    return fillRows(connection, table, rows, nullptr);
}

PrintJob::PrintJob(const QString& connection, Table table) : m_connection(connection), m_table(table) {}

void PrintJob::setHeading(const QString& t16, const QString& t17)
{
    m_every.set(QStringLiteral("T16"), t16);
    m_every.set(QStringLiteral("T17"), t17);
}

void PrintJob::setCompanyBlock(const CompanyBlock& block)
{
    block.applyTo(m_every);
}

void PrintJob::setEveryRow(const QString& column, const QVariant& value)
{
    m_every.set(column, value);
}

Row& PrintJob::addRow()
{
    m_rows.append(Row());
    return m_rows.last();
}

QList<Row> PrintJob::finishedRows() const
{
    QList<Row> out;
    out.reserve(m_rows.size());
    for (const Row& r : m_rows) {
        Row finished = r;
        for (const auto& every : m_every.cells())
            if (!every.second.isNull() && r.at(every.first).isNull())
                finished.setAt(every.first, every.second);
        out.append(std::move(finished));
    }
    return out;
}

bool PrintJob::write() const
{
    // As fill(finishedRows()), without copying the rows.
    return fillRows(m_connection, m_table, m_rows, &m_every);
}

int maxPositionalColumns(int captionOffset)
{
    // The captions end at T35, position 36.
    return 36 - captionOffset;
}

void writeByPosition(Row& row, const QStringList& cells, const QStringList& captions, int captionOffset)
{
    const int limit = maxPositionalColumns(captionOffset);
    const int cellCount = std::min(static_cast<int>(cells.size()), limit);
    for (int i = 1; i < cellCount; ++i)
        row.setAt(i + 1, cells.at(i));
    const int captionCount = std::min(static_cast<int>(captions.size()), limit);
    for (int k = 1; k <= captionCount; ++k)
        row.setAt(k + captionOffset, captions.at(k - 1));
}

QSqlQuery readPrinting2(Printing2Order order, const QString& connection)
{
    return db::exec(connection, order == Printing2Order::DateKindNumber
            ? QStringLiteral("SELECT * FROM Printing2 ORDER BY FromDate, T1, N1")
            : QStringLiteral("SELECT * FROM Printing2 ORDER BY FromDate, N1"));
}

} // namespace printing
