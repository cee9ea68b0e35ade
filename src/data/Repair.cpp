#include "data/Repair.h"

#include "data/PickerDefaults.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "platform/ProgramError.h"

#include <QSet>
#include <QSqlQuery>

#include <algorithm>

namespace repair {

namespace {
const QString kSource = QStringLiteral("frmRemoveNull");

QString quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

using db::ColumnInfo;
using db::columnsOf;

// The value an empty cell of the column takes.
QVariant emptyValue(const QString& table, const ColumnInfo& col)
{
    if (dateColumns(table).contains(col.name, Qt::CaseInsensitive))
        return kZeroDate;
    if (col.type.contains(QLatin1String("INT")))
        return 0;
    if (col.type.contains(QLatin1String("REAL")) || col.type.contains(QLatin1String("DOUB"))
        || col.type.contains(QLatin1String("FLOA")) || col.type.contains(QLatin1String("NUM")))
        return 0.0;
    return QString(QLatin1String(""));
}

[[noreturn]] void failed(const QString& table, const QString& column, const QString& why)
{
    throw ProgramError(kSource, QStringLiteral("Table %1, column %2: %3").arg(table, column, why), 3265);
}

const ColumnInfo* findColumn(const QList<ColumnInfo>& cols, const QString& name)
{
    for (const ColumnInfo& c : cols)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// A column's fill: the value put in and the test of the cells it changes.
struct Fill {
    QString column;
    QString set;   // "col = ..." with one bound value
    QString where; // true for the cells the fill changes
    QVariant value;
};

// An index of the table made by a statement (not by a constraint).
struct TableIndex {
    QString name;
    QStringList columns; // key columns, lower case
};

QList<TableIndex> indexesOf(const QString& c, const QString& table)
{
    QList<TableIndex> list;
    QSqlQuery q = db::exec(c, QStringLiteral("PRAGMA index_list(%1)").arg(quoted(table)));
    while (q.next())
        if (q.value(3).toString() == QLatin1String("c"))
            list.append({q.value(1).toString(), {}});
    for (TableIndex& index : list) {
        QSqlQuery info = db::exec(c, QStringLiteral("PRAGMA index_info(%1)").arg(quoted(index.name)));
        while (info.next())
            if (!info.value(2).isNull()) // a key made of an expression has no column
                index.columns << info.value(2).toString().toLower();
    }
    return list;
}

// The fills of a table: the fixed columns by their rule, then (when
// allColumns) every other column but the first by its kind. An indexed
// column that holds no cell to fill is left out (its index entries then stay
// as they are). Only reads: a missing table or column throws before anything
// is written.
struct TablePlan {
    QString table;
    QList<Fill> fills;
};

TablePlan planTable(const QString& c, const QString& table, const QStringList& fixedText, const QStringList& oneToo,
    const QStringList& fixedByKind, bool allColumns)
{
    const QList<ColumnInfo> cols = columnsOf(c, table);
    if (cols.isEmpty())
        failed(table, QStringLiteral("(none)"), QStringLiteral("the table does not exist"));
    QList<Fill> fills;
    QStringList done;
    auto need = [&](const QString& name) -> const ColumnInfo& {
        const ColumnInfo* col = findColumn(cols, name);
        if (!col)
            failed(table, name, QStringLiteral("the column does not exist"));
        return *col;
    };
    const auto byNull = [](const ColumnInfo& col, const QVariant& value) {
        const QString q = quoted(col.name);
        return Fill{col.name, QStringLiteral("%1 = COALESCE(%1, ?)").arg(q), QStringLiteral("%1 IS NULL").arg(q), value};
    };
    for (const QString& name : fixedText) {
        const ColumnInfo& col = need(name);
        const QString q = quoted(col.name);
        if (oneToo.contains(name))
            fills.append({col.name, QStringLiteral("%1 = CASE WHEN %1 IS NULL OR %1 = '1' THEN ? ELSE %1 END").arg(q),
                QStringLiteral("(%1 IS NULL OR %1 = '1')").arg(q), QString(QLatin1String(""))});
        else
            fills.append(byNull(col, QString(QLatin1String(""))));
        done << col.name.toLower();
    }
    for (const QString& name : fixedByKind) {
        const ColumnInfo& col = need(name);
        fills.append(byNull(col, emptyValue(table, col)));
        done << col.name.toLower();
    }
    if (allColumns)
        for (int i = 1; i < cols.size(); ++i) {
            if (done.contains(cols[i].name.toLower()))
                continue;
            fills.append(byNull(cols[i], emptyValue(table, cols[i])));
        }

    try {
        const QList<TableIndex> indexes = indexesOf(c, table);
        QSet<QString> indexed;
        for (const TableIndex& index : indexes)
            for (const QString& column : index.columns)
                indexed.insert(column);
        // An indexed column without a cell to fill stays out of the UPDATE.
        fills.removeIf([&](const Fill& f) {
            return indexed.contains(f.column.toLower())
                && !db::scalar(c, QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE %2)").arg(quoted(table), f.where))
                        .toBool();
        });
    } catch (const db::SqlError& e) {
        failed(table, QStringLiteral("(all)"), e.description());
    }
    return {table, fills};
}

// The fills written over the rows that hold a cell to fill, kRowsPerStep
// rows of the table (in rowid order) to a step, each step a transaction of
// its own: a save of another window or copy waits for one step at most, and
// one waiting when a step ends goes in before the next begins.
void fillTable(const QString& c, const TablePlan& plan, const std::function<void()>& afterStep)
{
    if (plan.fills.isEmpty())
        return;
    QStringList sets;
    QStringList wheres;
    QVariantList values;
    for (const Fill& f : plan.fills) {
        sets << f.set;
        wheres << f.where;
        values << f.value;
    }
    const QString table = quoted(plan.table);
    const QString where = wheres.join(QStringLiteral(" OR "));
    // A step reads only its own rows: the rowid range bounded on both sides
    // (the last step's open at the top, rows saved meanwhile included).
    const QString update = QStringLiteral("UPDATE %1 SET %2 WHERE rowid >= ? AND rowid < ? AND (%3)")
                               .arg(table, sets.join(QStringLiteral(", ")), where);
    const QString updateLast = QStringLiteral("UPDATE %1 SET %2 WHERE rowid >= ? AND (%3)")
                                   .arg(table, sets.join(QStringLiteral(", ")), where);
    try {
        QVariant from = db::scalar(c, QStringLiteral("SELECT MIN(rowid) FROM %1").arg(table));
        while (!from.isNull()) {
            db::letWaitingWritersIn(c);
            QVariant to; // the first rowid of the next step; none for the last
            {
                db::Transaction t(c);
                to = db::scalar(c, QStringLiteral("SELECT rowid FROM %1 WHERE rowid >= ? ORDER BY rowid LIMIT 1 OFFSET ?")
                                       .arg(table),
                    {from, kRowsPerStep});
                QVariantList bound = values;
                bound << from;
                if (to.isNull()) {
                    db::exec(c, updateLast, bound);
                } else {
                    bound << to;
                    db::exec(c, update, bound);
                }
                t.commit();
            }
            if (afterStep)
                afterStep();
            from = to;
        }
    } catch (const db::SqlError& e) {
        failed(plan.table, QStringLiteral("(all)"), e.description());
    }
}

QStringList words(const char* text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}
} // namespace

const QStringList& dateColumns(const QString& table)
{
    static const QStringList voucher = words(
        "Date InstallmentDueDate ExpiryDate RemindClearanceDate ClearanceDate RemindEndorsedDate EndorsedDate "
        "RemindReposessionDate ReposessionDate RemindReleaseDate ReleaseDate RemindRenewalDate RenewalDate "
        "AccidentDate ClaimReceivedOn BillDate ClosedOn PurchaseBillDate ChequeDate");
    static const QStringList none;
    if (table.compare(QLatin1String("Voucher"), Qt::CaseInsensitive) == 0)
        return voucher;
    return none;
}

void RemoveNull(const QString& c, const std::function<void()>& afterStep)
{
    // Every table and column checked before the first row is written.
    QList<TablePlan> plans;
    plans << planTable(c, QStringLiteral("Voucher"),
        words("PurchaseBillNo PurchaseBillDate CashDetails1 CashDetails2 CashDetails3 LongNarration"), {}, {}, true);
    const QStringList oneToo = words("Address City Address2 State Phone ITPAN TINNo CSTNo");
    plans << planTable(c, QStringLiteral("Account"), oneToo + words("TDSCategoryName PayeeName"), oneToo,
        words("TDSCategoryID PayeeID HalfYearlyDR AnnualDR"), true);
    plans << planTable(c, QStringLiteral("SaleType"), {}, {},
        words("TaxationType InputTaxCredit Region TypeOfCentralTransaction IssueSTForm FormIssuableID FormIssuable "
              "ReceiveSTForm FormReceivableID FormReceivable TaxPercentage BillSundryID BillsundryName Tag"),
        false);
    for (const TablePlan& plan : std::as_const(plans))
        fillTable(c, plan, afterStep);
}

QList<Column> upgradeColumns(const QString& button)
{
    const QString real = QStringLiteral("REAL");
    const QString text = QStringLiteral("TEXT");
    if (button == QLatin1String("cmdUpdate"))
        return {{QStringLiteral("ExpiryDate"), text}, {QStringLiteral("Advance"), text}};
    if (button == QLatin1String("Command1"))
        return {{QStringLiteral("ActualBalance"), real}, {QStringLiteral("ActualDC"), text},
            {QStringLiteral("CaseBalance"), real}, {QStringLiteral("CaseDC"), text},
            {QStringLiteral("BalanceInstallments"), QStringLiteral("INTEGER")}};
    if (button == QLatin1String("Command2"))
        return {{QStringLiteral("GraceDays"), real}};
    if (button == QLatin1String("Command3"))
        return {{QStringLiteral("ClosedOn"), text}, {QStringLiteral("Closed"), text}};
    if (button == QLatin1String("Command4"))
        return {{QStringLiteral("DifferenceAmt"), real}, {QStringLiteral("DifferenceDC"), text}};
    return {};
}

int AddVoucherColumns(const QString& c, const QList<Column>& columns)
{
    db::Transaction t(c);
    int added = 0;
    for (const auto& [name, type] : columns) {
        if (db::hasColumn(c, QStringLiteral("Voucher"), name))
            continue;
        try {
            db::exec(c, QStringLiteral("ALTER TABLE Voucher ADD COLUMN %1 %2").arg(quoted(name), type));
        } catch (const db::SqlError& e) {
            failed(QStringLiteral("Voucher"), name, e.description());
        }
        ++added;
    }
    t.commit();
    return added;
}

void CheckWideIds(const QString& c)
{
    const QList<std::pair<const char*, const char*>> ids{{"Voucher", "VoucherID"}, {"Voucher", "VchNo"},
        {"Voucher", "InstallmentID"}, {"Installments", "VoucherID"}, {"Installments", "CaseID"},
        {"Installments", "VchNo"}, {"Installments", "InstallmentID"}, {"Tran", "VoucherID"}, {"Receipt", "VoucherID"},
        {"Receipt", "CaseID"}, {"Receipt", "InstallmentID"}};
    for (const auto& [table, column] : ids) {
        const QString t = QString::fromLatin1(table);
        const ColumnInfo* col = nullptr;
        const QList<ColumnInfo> cols = columnsOf(c, t);
        col = findColumn(cols, QString::fromLatin1(column));
        // A column the table lacks is passed over, as an old database may.
        if (col && !col->type.contains(QLatin1String("INT")) && !col->type.contains(QLatin1String("REAL")))
            failed(t, col->name, QStringLiteral("the column is of type %1, not a number").arg(col->type));
    }
}

std::pair<int, int> UpdatePdcDates(const QString& c)
{
    db::Transaction t(c);
    QList<std::pair<qint64, QString>> rows;
    QSqlQuery q = db::exec(c, QStringLiteral("SELECT rowid, PDCDate FROM PDC WHERE OD1 IS NULL AND PDCDate <> ''"));
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toString()});
    q.finish();
    int filled = 0;
    int notDates = 0;
    for (const auto& [rowid, text] : rows) {
        std::optional<QDate> date;
        try {
            date = DateFromDayMonthYearText(text);
        } catch (const std::exception&) {
            date.reset();
        }
        if (!date || !date->isValid()) {
            ++notDates;
            continue;
        }
        try {
            db::exec(c, QStringLiteral("UPDATE PDC SET OD1 = ? WHERE rowid = ?"),
                {date->toString(QStringLiteral("yyyy-MM-dd")), rowid});
        } catch (const db::SqlError& e) {
            failed(QStringLiteral("PDC"), QStringLiteral("OD1"), e.description());
        }
        ++filled;
    }
    t.commit();
    return {filled, notDates};
}

QString notDatesText(int notDates)
{
    if (notDates == 0)
        return {};
    return QStringLiteral("%1 cheque date(s) could not be read as a date and were left empty.").arg(notDates);
}

} // namespace repair
