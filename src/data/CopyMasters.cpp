/*
 * Replaces the master tables of one company database with the rows of another. tables describes
 * each table as copied columns plus columns set to fixed values, and yearChangeTables derives a
 * longer list from it. copyTables works through either list in a single transaction on the target,
 * emptying each table and inserting the source rows one by one. CopyMastersFromCompany opens both
 * databases through the shared folder variables, runs the copy and turns a failure into a message
 * and false.
 */
#include "data/CopyMasters.h"

#include "data/DbModule.h"
#include "data/Stock.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"

#include <QSqlQuery>

namespace copymasters {

namespace {
// The columns PurchaseType and SaleType have in common; each puts its own id and name before them.
QStringList typeColumns()
{
    return {QStringLiteral("AccountID"), QStringLiteral("AccountName"), QStringLiteral("TaxationType"),
        QStringLiteral("InputTaxCredit"), QStringLiteral("Region"), QStringLiteral("TypeOfCentralTransaction"),
        QStringLiteral("IssueSTForm"), QStringLiteral("FormIssuableID"), QStringLiteral("FormIssuable"),
        QStringLiteral("ReceiveSTForm"), QStringLiteral("FormReceivableID"), QStringLiteral("FormReceivable"),
        QStringLiteral("TaxPercentage"), QStringLiteral("BillSundryID"), QStringLiteral("BillsundryName"),
        QStringLiteral("Tag")};
}

// Splits at spaces, so a column whose name holds a space cannot be listed this way.
QStringList words(const char* text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}
} // namespace

// The first column of Account and of Items must stay the row's key, because copyTables looks up
// carried values by it. A column may stand among the copied or the fixed ones but not both, or the
// INSERT would name it twice. A target column in neither list gets its default.
const QList<TableCopy>& tables()
{
    static const QList<TableCopy> list = [] {
        const QVariant zero(0.0);
        QList<TableCopy> t;
        t.append({QStringLiteral("Account"),
            words("AccountID AccountName PrintName Address Address2 City State Phone CSTNo ITPAN TINNo "
                  "AccountsGroupID AccountsGroupName DC Tag TDSCategoryID TDSCategoryName PayeeID PayeeName "
                  "AnnualDR HalfYearlyDR"),
            {{QStringLiteral("OpBal"), zero}}});
        t.append({QStringLiteral("AccountsGroup"),
            words("AccountsGroupID AccountsGroupName PrimaryGroup UnderGroupID UnderGroup Tag DC"), {}});
        t.append({QStringLiteral("BillSundry"),
            words("BillSundryID BillsundryName Percentage Symbol BillSundryType IE ApplyOn AccountID AccountName"), {}});
        // ItemValuationMethod is left out here on purpose: copyTables adds it only when both
        // databases have the column.
        t.append({QStringLiteral("Options"),
            words("ClosingStockValuation AllowRestrictedEntries MaintainBillingDetails AskForBillPrinting PrintWhat "
                  "PrintCompanyName MaintainAttachments PartyLastPrice ItemValuationPrice BillFooter1 BillFooter2 "
                  "BillFooter3 BillFooter4"),
            {}});
        t.append({QStringLiteral("Items"),
            words("ItemId ItemName ItemGroupID ItemGroupName SalePrice PurchasePrice MRP MinimumSale SelfVal UnitID "
                  "UnitName QtyPerCase ReorderLevel MinimumLevel MaximumLevel Description VatSlabID VatSlabName "
                  "VatPercentage"),
            {{QStringLiteral("OpStock"), zero}, {QStringLiteral("OPStockValue"), zero}}});
        t.append({QStringLiteral("ItemGroup"),
            words("ItemGroupID ItemGroupName PrimaryGroup UnderGroupID UnderGroup Tag"), {}});
        t.append({QStringLiteral("Unit"), words("UnitID UnitName"), {}});
        t.append({QStringLiteral("Users"), words("UserID UserName UserFullName UserPosition Password"), {}});
        t.append({QStringLiteral("STForm"), words("STFormID STFormName STRegType"), {}});
        t.append({QStringLiteral("VoucherNumbering"),
            words("Purchase Sale PurchaseReturn SaleReturn Payment Receipt Journal Contra DebitNote CreditNote "
                  "TDSDeduction TDSChallan"),
            {}});
        t.append({QStringLiteral("PurchaseType"),
            QStringList{QStringLiteral("PurchaseTypeID"), QStringLiteral("PurchaseTypeName")} + typeColumns(), {}});
        t.append({QStringLiteral("SaleType"),
            QStringList{QStringLiteral("SaleTypeID"), QStringLiteral("SaleTypeName")} + typeColumns(), {}});
        t.append({QStringLiteral("TDSCategory"), words("TDSCategoryID TDSCategoryName Section Code"), {}});
        t.append({QStringLiteral("Payee"), words("PayeeID PayeeName"), {}});
        t.append({QStringLiteral("TDSRates"),
            words("TDSCategoryID TDSCategoryName PayeeID PayeeName ThresholdLimit TDSPercentage "
                  "SurchargePercentage EduCessPercentage SheCessPercentage"),
            {}});
        return t;
    }();
    return list;
}

const QList<TableCopy>& yearChangeTables()
{
    static const QList<TableCopy> list = [] {
        // Works on a copy, so the list that tables returns stays as it is.
        QList<TableCopy> t = tables();
        // The side of the balance is carried with it.
        for (TableCopy& tc : t)
            if (tc.table == QLatin1String("Account")) {
                // DC moves from the copied to the fixed columns so that a carried value can
                // replace it. It comes after OpBal, and the values in RowValues::accounts must
                // follow that order: a balance of 1500 on the credit side is {1500, "C"}, while an
                // account without an entry gets 0 and "D".
                tc.columns.removeAll(QStringLiteral("DC"));
                tc.fixed.append({QStringLiteral("DC"), QVariant(QStringLiteral("D"))});
            }
        for (const char* table : {"ByProducts", "Process", "RawMaterial"})
            t.append({QString::fromLatin1(table), words("ProcessID ProcessName ItemId ItemName Qty UnitName"), {}});
        return t;
    }();
    return list;
}

void copyMasters(const QString& sourceConnection, const QString& targetConnection)
{
    copyTables(sourceConnection, targetConnection, tables());
}

void copyTables(const QString& sourceConnection, const QString& targetConnection, const QList<TableCopy>& list,
    const RowValues* carried, const std::function<void(int)>& progress)
{
    // An exception from any step below leaves before the commit, so the target never keeps some
    // tables replaced and others not.
    db::Transaction t(targetConnection);
    int done = 0;
    for (const TableCopy& tc : list) {
        // Stays null for tables other than Account and Items, and for these too when nothing is
        // carried; each row then takes the fixed values.
        const QHash<qint64, QVariantList>* perRow = nullptr;
        if (carried && tc.table == QLatin1String("Account"))
            perRow = &carried->accounts;
        else if (carried && tc.table == QLatin1String("Items"))
            perRow = &carried->items;
        // Table and column names are the fixed constants above, never input.
        // Columns newer than some sources are copied when both have them;
        // otherwise the target keeps its default.
        QStringList columns = tc.columns;
        // Such columns are appended after the listed ones, so the key keeps position 0.
        const QStringList newer = tc.table == QLatin1String("Options") ? QStringList{kItemValuationMethod} : QStringList();
        for (const QString& c : newer)
            if (db::hasColumn(sourceConnection, tc.table, c) && db::hasColumn(targetConnection, tc.table, c))
                columns << c;
        QStringList selectCols;
        for (const QString& c : columns)
            selectCols << quoted(c);
        // Copied columns come first and fixed ones after them, and the values of each row are
        // bound in that same order. Items has 19 copied and 2 fixed columns, which makes 21
        // placeholders.
        QStringList insertCols = selectCols;
        QVariantList fixedValues;
        for (const auto& [column, value] : tc.fixed) {
            insertCols << quoted(column);
            fixedValues << value;
        }
        const QString placeholders = QStringList(insertCols.size(), QStringLiteral("?")).join(QStringLiteral(", "));

        // Rows keep their ids, so the old ones must go first or keys could collide. An empty
        // source table leaves the target table empty. Source and target must not be the same
        // connection: the SELECT below would then find the rows already deleted.
        db::exec(targetConnection, QStringLiteral("DELETE FROM ") + quoted(tc.table));
        QSqlQuery source = db::exec(sourceConnection,
            QStringLiteral("SELECT %1 FROM %2").arg(selectCols.join(QStringLiteral(", ")), quoted(tc.table)));
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(quoted(tc.table), insertCols.join(QStringLiteral(", ")), placeholders);
        while (source.next()) {
            QVariantList values;
            values.reserve(insertCols.size());
            for (int i = 0; i < columns.size(); ++i)
                values << source.value(i);
            // The row's key is its first copied column. Without perRow this is a default iterator,
            // which must not be compared or read; the test of perRow in the next line comes first
            // for that reason.
            const auto row = perRow ? perRow->constFind(source.value(0).toLongLong()) : QHash<qint64, QVariantList>::const_iterator();
            if (perRow && row != perRow->cend())
                values << *row;
            else
                values << fixedValues;
            db::exec(targetConnection, insert, values);
        }
        // Counts tables, not rows, and runs before the commit: the last call, 15 for the list of
        // tables, does not yet mean that the copy is stored.
        if (progress)
            progress(++done);
    }
    // The copied rows keep their keys: none of them is given again.
    db::markKeysGiven(targetConnection);
    // Comes after the keys are marked, so the rows and the marks are stored together.
    t.commit();
}

bool CopyMastersFromCompany(const QString& sourceFolder, const QString& targetFolder)
{
    // The open functions take no arguments and work from these variables, so both are set first.
    // They stay set after a failure as well, and CompanyDatabase is left on the source company; a
    // caller that goes on with another company has to set the folder and open again.
    shared::CompanyFolder = sourceFolder;
    shared::TargetCompanyFolder = targetFolder;
    if (sourceFolder.isEmpty()) {
        msg::show(QStringLiteral("Source Company Not Selected"));
        return false;
    }
    // Each open removes whatever the connection held before, so a failed open
    // leaves no handle of another company to copy from or into.
    if (!OpenCompanyDatabase())
        return false;
    if (!OpenTargetCompanyDatabase())
        return false;
    // Covers the copy only, since a failed open has already returned false above. By the time true
    // is returned, copyTables has committed.
    try {
        copyMasters(db::CompanyDatabase, db::TargetCompanyDatabase);
        return true;
    } catch (const std::exception& e) {
        msg::standardError(e, msg::Tail::TrailingBlank);
        return false;
    }
}

} // namespace copymasters
