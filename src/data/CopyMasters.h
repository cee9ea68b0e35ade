#pragma once
// Copying the masters of an existing company into a new one: fifteen master
// tables of the new company are emptied and filled with the source company's
// rows, ids unchanged, opening balances and opening stock set to zero. User
// password hashes are copied as they are.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QHash>
#include <QList>
#include <functional>
#include <utility>

namespace copymasters {

struct TableCopy {
    QString table;
    QStringList columns;                         // copied from the source row
    QList<std::pair<QString, QVariant>> fixed;   // set to these values instead
};

// The tables in the order they are copied, with their columns.
const QList<TableCopy>& tables();

// The tables a financial-year change carries: those above and the three
// process tables (ByProducts, Process, RawMaterial), carried whole.
const QList<TableCopy>& yearChangeTables();

// The values of a table's fixed columns for one row, by the row's key (its
// first copied column); rows without an entry take the fixed values.
struct RowValues {
    QHash<qint64, QVariantList> accounts; // OpBal, DC
    QHash<qint64, QVariantList> items;    // OpStock, OPStockValue
};

// Copies the tables of the list from source into target, in one transaction
// on the target. The fixed columns of Account and Items take the row's values
// from carried when it holds them. progress is called after each table with
// the number of tables done. Throws db::SqlError on failure (target unchanged).
void copyTables(const QString& sourceConnection, const QString& targetConnection, const QList<TableCopy>& list,
    const RowValues* carried = nullptr, const std::function<void(int)>& progress = {});

// Copies every table from the source connection into the target connection,
// in one transaction on the target: either all fifteen tables are replaced or
// none is. Throws db::SqlError on failure (the target is then unchanged).
void copyMasters(const QString& sourceConnection, const QString& targetConnection);

// Opens the source company (CompanyFolder = sourceFolder, CompanyDatabase) and
// the target (TargetCompanyFolder = targetFolder, TargetCompanyDatabase) and
// copies, but only when both opened in this call. Shows the open's error box,
// or the standard error box of a failed copy; returns true when the copy is
// complete. An empty source folder shows "Source Company Not Selected".
bool CopyMastersFromCompany(const QString& sourceFolder, const QString& targetFolder);

} // namespace copymasters
