/*
 * Moves the settings between the first Options row and a Form, and measures what a change of the
 * interest basis touches. load turns the column texts into a Form and replaces texts it does not
 * know by an empty text or a default; save turns the Form into a single UPDATE that leaves out the
 * columns whose empty text means none. Both pick the row with the lowest rowid, so they work on
 * the same one. RunningCasesOnTheOtherBasis compares the form with the stored row, so it has to be
 * asked before save.
 */
#include "data/CompanyOptions.h"

#include "data/InstallmentSets.h"
#include "platform/Database.h"

namespace companyoptions {

namespace {
db::SqlError noCurrentRecord()
{
    return db::SqlError(3021, QStringLiteral("No current record."));
}

QString text(const QString& s)
{
    // An empty box is stored as an empty text, never as no value.
    return s.isNull() ? QStringLiteral("") : s;
}

QString yesNo(bool ticked)
{
    return ticked ? QStringLiteral("Y") : QStringLiteral("N");
}
} // namespace

// load compares these texts exactly and save stores the chosen one as it stands, so rewording an
// item makes rows stored with the old wording load as no item.
const QStringList& printWhatItems()
{
    static const QStringList items = {QStringLiteral("Bill"), QStringLiteral("Bill Standard 1"),
        QStringLiteral("Bill Standard 2"), QStringLiteral("Slip"), QStringLiteral("Preview Bill")};
    return items;
}

// "30 Days" is also what load falls back to, so it has to stay in this list.
const QStringList& penalPeriodItems()
{
    static const QStringList items = {QStringLiteral("Day"), QStringLiteral("Week"), QStringLiteral("10 Days"),
        QStringLiteral("15 Days"), QStringLiteral("30 Days")};
    return items;
}

const QStringList& receiptStyleItems()
{
    static const QStringList items = {QStringLiteral("Standard"), QStringLiteral("Corporate")};
    return items;
}

const QStringList& valuationPriceItems()
{
    static const QStringList items = {QStringLiteral("SelfVal"), QStringLiteral("SalePrice"),
        QStringLiteral("PurchasePrice"), QStringLiteral("MRP"), QStringLiteral("Average"), QStringLiteral("MinimumSale"),
        QStringLiteral("FIFO")};
    return items;
}

Form load()
{
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT AllowRestrictedEntries, AskForBillPrinting, PrintWhat, ClosingStockValuation, "
                       "PrintCompanyName, PartyLastPrice, BillFooter4, BillFooter1, BillFooter2, BillFooter3, "
                       "MaintainBillingDetails, ItemValuationPrice, ItemValuationMethod FROM Options ORDER BY rowid LIMIT 1"));
    if (!q.next())
        throw noCurrentRecord();
    // The numbers passed here are positions in the SELECT above, not in Form: 4 is
    // PrintCompanyName, 11 ItemValuationPrice, 12 ItemValuationMethod. A column added in the
    // middle shifts all that follow.
    const auto str = [&q](int i) { return q.value(i).isNull() ? QString() : q.value(i).toString(); };

    Form f;
    f.allowRestrictedEntries = str(0);
    f.askForBillPrinting = str(1);
    // An unlisted text loads as none, and save then skips the column, so the stored text survives
    // until an item is chosen.
    f.printWhat = printWhatItems().contains(str(2)) ? str(2) : QString();
    const QString closing = str(3);
    f.closingStockValuation =
        (closing == QLatin1String("Automatic") || closing == QLatin1String("Manual")) ? closing : QString();
    // Only an exact "Y" counts as ticked; NULL, an empty text or "y" loads as false, and the next
    // save writes "N".
    f.receiptBasedSystem = str(4) == QLatin1String("Y");
    f.receiptStyle = str(5) == QLatin1String("Standard") ? QStringLiteral("Standard") : QStringLiteral("Corporate");
    f.oneMonthInterestGrace = str(6) == QLatin1String("Y");
    // NULL is kept apart so that save leaves the column alone. Any other text but "Manual", even
    // an empty one, becomes "Automatic" and is written back.
    if (q.value(7).isNull())
        f.openingStockValuation.clear();
    else
        f.openingStockValuation =
            str(7) == QLatin1String("Manual") ? QStringLiteral("Manual") : QStringLiteral("Automatic");
    f.serviceTaxPercent = str(8);
    f.bouncingCharges = str(9);
    // Unlike PrintWhat, this column is written by every save, so an unlisted period becomes "30
    // Days" in the database too.
    f.penalChargesDays = penalPeriodItems().contains(str(10)) ? str(10) : QStringLiteral("30 Days");
    f.autoExpenseVoucher = str(11) == QLatin1String("Y");
    f.itemValuationPrice = valuationPriceItems().contains(str(12)) ? str(12) : QString();
    return f;
}

void save(const Form& f)
{
    // Column names are fixed here; only the values are bound.
    QStringList sets;
    QVariantList values;
    // Adds the assignment and its value together, which keeps the placeholders and the bound
    // values in the same order when a column is skipped.
    const auto set = [&](const char* column, const QVariant& value) {
        sets << QStringLiteral("%1 = ?").arg(QLatin1String(column));
        values << value;
    };
    set("AllowRestrictedEntries", text(f.allowRestrictedEntries));
    set("MaintainBillingDetails", text(f.penalChargesDays));
    set("AskForBillPrinting", text(f.askForBillPrinting));
    if (!f.printWhat.isEmpty())
        set("PrintWhat", f.printWhat);
    if (!f.closingStockValuation.isEmpty())
        set("ClosingStockValuation", f.closingStockValuation);
    if (!f.openingStockValuation.isEmpty())
        set("BillFooter1", f.openingStockValuation);
    set("BillFooter4", yesNo(f.oneMonthInterestGrace));
    set("PartyLastPrice", text(f.receiptStyle));
    set("BillFooter2", text(f.serviceTaxPercent));
    set("BillFooter3", text(f.bouncingCharges));
    set("PrintCompanyName", yesNo(f.receiptBasedSystem));
    set("ItemValuationPrice", yesNo(f.autoExpenseVoucher));
    if (!f.itemValuationPrice.isEmpty())
        set("ItemValuationMethod", f.itemValuationPrice);

    db::Transaction t(db::CompanyDatabase);
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("UPDATE Options SET %1 WHERE rowid = (SELECT rowid FROM Options ORDER BY rowid LIMIT 1)")
            .arg(sets.join(QStringLiteral(", "))),
        values);
    // With no row the subquery gives NULL, the WHERE matches nothing and the count is 0; the throw
    // leaves before the commit.
    if (q.numRowsAffected() < 1)
        throw noCurrentRecord();
    t.commit();
}

int RunningCasesOnTheOtherBasis(const Form& form)
{
    if (load().receiptBasedSystem == form.receiptBasedSystem)
        return 0;
    // The NOT stands directly before the text from ClosedSql, so that text must remain one
    // condition; a bare OR in it would escape the NOT.
    return int(db::scalar(db::CompanyDatabase,
        QStringLiteral("SELECT COUNT(*) FROM Voucher v WHERE v.TransactionType IN ('New Case','Old Case') AND NOT ")
            + installmentsets::ClosedSql(QStringLiteral("v.VoucherID")))
                   .toLongLong());
}

QString BasisChangeQuestion(int runningCases)
{
    return (runningCases == 1 ? QStringLiteral("1 case is running.")
                              : QStringLiteral("%1 cases are running.").arg(runningCases))
        + QStringLiteral(" Each case already entered keeps booking its hire charges the way it was entered; "
                         "only cases entered from now on follow \"Receipt based System for Interest Calculation\" "
                         "as you set it.\r\rDo you want to change this setting?");
}

} // namespace companyoptions
