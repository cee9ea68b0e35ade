/*
 * Computes, checks, stores, loads, browses and prints purchase bills and purchase returns. The
 * window builds item and sundry lines with the small helpers, and UpdatePurchaseTotals is the one
 * place where they are summed; VAT, postings, header and printout all start from it. A save rounds
 * the amounts, settles the number, posts the voucher and then writes the item, sundry and Vat rows
 * under the voucher's id, all in one transaction. Update and delete act on the digest that
 * LoadPurchaseBill put into the bill, so a bill must be loaded before either.
 */
#include "vouchers/PurchaseBill.h"

#include "data/MasterNames.h"
#include "data/Balances.h"
#include "data/DbModule.h"
#include "data/GroupTotals.h"
#include "data/Stock.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/Rounding.h"
#include "reports/AmountInWords.h"
#include "vouchers/NumberText.h"
#include "vouchers/SalesmanBill.h"
#include "vouchers/StoredVoucherActions.h"
#include "vouchers/VoucherNumbering.h"
#include "vouchers/VoucherPosting.h"

#include <QLocale>
#include <QSqlQuery>
#include <cmath>

namespace purchasebills {

namespace {

const QString& conn()
{
    return db::CompanyDatabase;
}

// Names the backslash as the escape character of the LIKE patterns in LookupRows. It must follow
// each LIKE placeholder directly, before any ORDER BY.
const QString kEscape = QStringLiteral(" ESCAPE '\\'");

double num(const QString& text)
{
    return vouchers::NumericValue(text);
}

QString plain(double v)
{
    return vouchers::PlainNumber(v);
}

// A stored value as a box shows it: empty for Null, numbers in plain form.
QString shown(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    const int type = v.typeId();
    // Floating values go through PlainNumber so that a stored 12.0 shows as 12; integers and text
    // already have the form the box needs.
    if (type == QMetaType::Double || type == QMetaType::Float)
        return plain(v.toDouble());
    return v.toString();
}

qint64 whole(const QString& text)
{
    // Ids are kept as text in the bill and become keys here. Empty text gives 0, which the callers
    // treat as no choice; a fraction is rounded to the nearest whole number, so "12.6" gives 13.
    return static_cast<qint64>(std::llround(num(text)));
}

QVariant storedDate(const QDate& d)
{
    return vouchers::StoredDate(d);
}

// The stored name of an account; the given one when the account is gone.
QString accountName(const QString& idText, const QString& typed)
{
    const QVariant v = db::scalar(conn(), QStringLiteral("SELECT AccountName FROM Account WHERE AccountID = ?"),
        {whole(idText)});
    return v.isValid() && !v.isNull() ? v.toString() : typed;
}

struct TypeRow {
    QString name;
    QString taxationType;
    QString region;
    QString inputTaxCredit;
    qint64 billSundryId = 0;
    double taxPercentage = 0;
};

// Nothing is returned when the type is no longer stored. Callers differ in what they make of that:
// FirstRefusal refuses the bill, LoadPurchaseBill reports it as missing, and SavePurchaseBill goes
// on with Null tax fields.
std::optional<TypeRow> readType(qint64 id)
{
    QSqlQuery q = db::exec(conn(),
        QStringLiteral("SELECT PurchaseTypeName, TaxationType, Region, InputTaxCredit, BillSundryID, TaxPercentage "
                       "FROM PurchaseType WHERE PurchaseTypeID = ?"),
        {id});
    if (!q.next())
        return std::nullopt;
    TypeRow t;
    t.name = q.value(0).toString();
    t.taxationType = q.value(1).toString();
    t.region = q.value(2).toString();
    t.inputTaxCredit = q.value(3).toString();
    t.billSundryId = q.value(4).toLongLong();
    t.taxPercentage = q.value(5).toDouble();
    return t;
}

} // namespace

QString NumberingColumn(const QString& transactionType)
{
    if (transactionType == kPurchase)
        return QStringLiteral("Purchase");
    if (transactionType == kPurchaseReturn)
        return QStringLiteral("PurchaseReturn");
    // The empty result marks a transaction type without a numbering scheme; callers then propose
    // no number and skip the duplicate check.
    return {};
}

// ---------------------------------------------------------------------------
// Lines and totals
// ---------------------------------------------------------------------------

QStringList ItemLine::cells() const
{
    return {itemId, itemName, cases, qty, unit, price, amount};
}

// The fields are filled by position, so the order must stay that of cells() and ItemCaptions(). A
// row with too few cells is accepted, as value() yields an empty string past the end.
ItemLine ItemLine::fromCells(const QStringList& c)
{
    return {c.value(0), c.value(1), c.value(2), c.value(3), c.value(4), c.value(5), c.value(6)};
}

QStringList SundryLine::cells() const
{
    return {id, name, percentage, symbol, type, amount, accountId, accountName};
}

// As with the items, the order is shared with cells() and SundryCaptions(); moving a column in one
// means moving it in all three.
SundryLine SundryLine::fromCells(const QStringList& c)
{
    return {c.value(0), c.value(1), c.value(2), c.value(3), c.value(4), c.value(5), c.value(6), c.value(7)};
}

const QStringList& ItemCaptions()
{
    static const QStringList c{QStringLiteral("ID"), QStringLiteral("Item Name"), QStringLiteral("Cases"),
        QStringLiteral("Qty"), QStringLiteral("Unit"), QStringLiteral("Price"), QStringLiteral("Amount")};
    return c;
}

const QStringList& SundryCaptions()
{
    static const QStringList c{QStringLiteral("ID"), QStringLiteral("Bill Sundry Name"), QStringLiteral("Percentage"),
        QStringLiteral("Symbol"), QStringLiteral("Type"), QStringLiteral("Amount"), QStringLiteral("AccountID"),
        QStringLiteral("AccountName")};
    return c;
}

// Items of 100 and 50 with a "+" sundry of 7.50 and a "-" sundry of 2.50 give items 150, sundries
// 5 and total 155. A sundry with neither sign counts for nothing. Cases and quantities are not
// money and are added as plain doubles.
PurchaseTotals UpdatePurchaseTotals(const QList<ItemLine>& items, const QList<SundryLine>& sundries)
{
    PurchaseTotals t;
    // The amounts added in whole paise.
    qint64 itemPaise = 0;
    qint64 sundryPaise = 0;
    for (const ItemLine& l : items) {
        t.cases += num(l.cases);
        t.qty += num(l.qty);
        itemPaise += amounts::Paise(num(l.amount));
    }
    for (const SundryLine& s : sundries) {
        if (s.type == QLatin1String("+"))
            sundryPaise += amounts::Paise(num(s.amount));
        else if (s.type == QLatin1String("-"))
            sundryPaise -= amounts::Paise(num(s.amount));
    }
    t.items = double(itemPaise) / 100.0;
    t.sundries = double(sundryPaise) / 100.0;
    t.total = double(itemPaise + sundryPaise) / 100.0;
    return t;
}

std::optional<QString> UpdateItemAmount(const QString& qty, const QString& price, const QString& itemName,
    const QString& itemId)
{
    const double q = num(qty);
    const double p = num(price);
    // No result means the amount cannot be worked out yet, which is different from an amount of 0;
    // the caller can then leave the box alone.
    if (q == 0 || p == 0 || itemName.isEmpty() || itemId.isEmpty())
        return std::nullopt;
    return plain(rounding::roundHalfEven(p * q, 2));
}

std::optional<QString> PriceFromAmount(const QString& itemId, const QString& qty, const QString& itemName,
    const QString& price, const QString& amount)
{
    if (itemId.isEmpty() || qty.isEmpty() || itemName.isEmpty() || price.isEmpty())
        return std::nullopt;
    const double q = num(qty);
    if (q == 0)
        return std::nullopt;
    // Works back from a typed amount. The price is rounded to 2 decimals, so the way back need not
    // be exact: 100 over a quantity of 3 gives 33.33, and 33.33 x 3 is 99.99.
    return plain(rounding::roundHalfEven(num(amount) / q, 2));
}

std::optional<QString> QtyFromCases(const QString& cases, const QString& qtyPerCase)
{
    const double perCase = num(qtyPerCase);
    // An item without a quantity per case gives no result, so a quantity typed by hand is not
    // replaced by 0.
    if (perCase == 0)
        return std::nullopt;
    return plain(num(cases) * perCase);
}

ItemLine MakeItemLine(const QString& itemId, const QString& itemName, const QString& cases, const QString& qty,
    const QString& unit, const QString& price, const QString& amount)
{
    // Quantity, price and amount are brought into plain form, so "5.00" becomes "5"; the cases
    // keep the text as typed.
    return {itemId, itemName, cases, plain(num(qty)), unit, plain(num(price)), plain(num(amount))};
}

// Symbol "%": a share of the base named by ApplyOn ('Net' the bill total so
// far, 'ItemsTotal' the items, 'Previous Bill Sundry Item' the last line's
// amount); exclusive ('E') p x b / 100, inclusive (anything else)
// p x b / (100 + p). Symbol "1": p x the total quantity; "2": p x the total
// cases.
std::optional<double> SundryAmount(double p, const QString& symbol, const QString& ie, const QString& applyOn,
    const PurchaseTotals& totals, double previousAmount)
{
    double a = 0;
    if (symbol == QLatin1String("%")) {
        double b = 0;
        if (applyOn == QLatin1String("Net"))
            b = totals.total;
        else if (applyOn == QLatin1String("ItemsTotal"))
            b = totals.items;
        else if (applyOn == QLatin1String("Previous Bill Sundry Item"))
            b = previousAmount;
        else
            return std::nullopt;
        // With p = 10, an exclusive base of 1000 gives 10 x 1000 / 100 = 100. An inclusive base of
        // 1100 already contains the charge and gives 10 x 1100 / 110 = 100 as well.
        a = ie == QLatin1String("E") ? p * b / 100 : p * b / (100 + p);
    } else if (symbol == QLatin1String("1")) {
        a = p * totals.qty;
    } else if (symbol == QLatin1String("2")) {
        a = p * totals.cases;
    } else {
        return std::nullopt;
    }
    return rounding::roundHalfEven(a, 2);
}

// There are two kinds of empty answer. No result means there was nothing to compute: no rate, no
// sundry, or a sundry that is not stored. An empty string means the sundry was found but its
// symbol or "Apply On" setting yields no amount.
std::optional<QString> SundryAmountText(const QString& rate, const QString& sundryId, const QList<ItemLine>& items,
    const QList<SundryLine>& sundries)
{
    const double p = num(rate);
    const qint64 id = whole(sundryId);
    if (p == 0 || id == 0)
        return std::nullopt;
    QSqlQuery q = db::exec(conn(), QStringLiteral("SELECT Symbol, IE, ApplyOn FROM BillSundry WHERE BillSundryID = ?"),
        {id});
    if (!q.next())
        return std::nullopt;
    const double previous = sundries.isEmpty() ? 0 : num(sundries.last().amount);
    // The totals cover the lines already in the list, not the one being added. A second "Net"
    // sundry is therefore charged on a total that includes the first: after items of 1000 and a
    // sundry of 100, its base is 1100.
    const std::optional<double> a = SundryAmount(p, q.value(0).toString(), q.value(1).toString(),
        q.value(2).toString(), UpdatePurchaseTotals(items, sundries), previous);
    if (!a)
        return QString();
    return plain(*a);
}

std::optional<QString> ProposedSundryRate(const QString& purchaseTypeId, const QString& sundryId)
{
    const qint64 typeId = whole(purchaseTypeId);
    if (typeId == 0)
        return std::nullopt;
    const std::optional<TypeRow> type = readType(typeId);
    if (!type)
        return std::nullopt;
    // The tax sundry of the purchase type takes its rate from the type, so one sundry can carry
    // different rates under different types. Any other sundry proposes the percentage of its own
    // master row.
    if (QString::number(type->billSundryId) == sundryId) {
        // A type whose tax rate is 0 proposes nothing, and does not fall back to the percentage in
        // the sundry's master row.
        if (type->taxPercentage == 0)
            return std::nullopt;
        return plain(type->taxPercentage);
    }
    const QVariant v = db::scalar(conn(), QStringLiteral("SELECT Percentage FROM BillSundry WHERE BillSundryID = ?"),
        {whole(sundryId)});
    if (!v.isValid())
        return std::nullopt;
    return plain(v.toDouble());
}

bool SundryListed(const QList<SundryLine>& sundries, const QString& sundryId)
{
    for (const SundryLine& s : sundries)
        if (s.id == sundryId)
            return true;
    return false;
}

VatFigures ComputeVat(const QList<ItemLine>& items, const QList<SundryLine>& sundries)
{
    VatFigures v;
    // This stands when the bill has no VAT line: the taxable amount is then the items alone,
    // whatever other sundries are listed.
    v.taxable = UpdatePurchaseTotals(items, {}).items;
    int vatLine = -1;
    // The loop runs to the end, so when the VAT sundry is listed twice the last line decides.
    for (int i = 0; i < sundries.size(); ++i)
        if (num(sundries.at(i).id) == kVatSundry)
            vatLine = i;
    if (vatLine < 0)
        return v;
    v.percentage = num(sundries.at(vatLine).percentage);
    // The place of the VAT line matters. With items of 1000, a deduction of 100 above it and
    // freight of 50 below it, the taxable amount is 900: what comes after the VAT line is left
    // out.
    v.amount = num(sundries.at(vatLine).amount);
    // The items and the sundries above the VAT line, in whole paise.
    v.taxable = UpdatePurchaseTotals(items, sundries.mid(0, vatLine)).total;
    return v;
}

// ---------------------------------------------------------------------------
// The bill
// ---------------------------------------------------------------------------

const QStringList& DetailColumns()
{
    // These are column names of Voucher, placed straight into the SELECT of LoadPurchaseBill and
    // written by SavePurchaseBill. The same strings are the keys of the bill's details, so a
    // renamed entry must also be changed where detail() is called with it.
    static const QStringList c{QStringLiteral("Transport"), QStringLiteral("GRRRNo"), QStringLiteral("VehicleNo"),
        QStringLiteral("Station"), QStringLiteral("PaymentTerms"), QStringLiteral("Freight"),
        QStringLiteral("PurchaseBillNo"), QStringLiteral("PurchaseBillDate"), QStringLiteral("DescriptionOfItems"),
        QStringLiteral("TotalQty"), QStringLiteral("FormVat36No"), QStringLiteral("FormReceivableAmount"),
        QStringLiteral("FormIssuableAmount"), QStringLiteral("Attachment1"), QStringLiteral("Attachment2"),
        QStringLiteral("Attachment3"), QStringLiteral("Attachment4"), QStringLiteral("CashDetails1"),
        QStringLiteral("CashDetails2"), QStringLiteral("CashDetails3"), QStringLiteral("ValueOfGoods"),
        QStringLiteral("NotionalVatPercentage"), QStringLiteral("NotionalVatAmount")};
    return c;
}

bool IsNumericDetail(const QString& column)
{
    // These columns are saved as numbers, so an empty box is stored as 0 and shows as 0 once
    // loaded again. The remaining details are saved as the text they hold.
    static const QStringList n{QStringLiteral("FormReceivableAmount"), QStringLiteral("FormIssuableAmount"),
        QStringLiteral("ValueOfGoods"), QStringLiteral("NotionalVatPercentage"), QStringLiteral("NotionalVatAmount")};
    return n.contains(column);
}

namespace {
// A figure of a line that is no amount (an empty cell reads 0): the cases,
// quantity, price and amount of an item, the percentage and amount of a
// sundry. A quantity or price of twenty digits would be stored as it is.
std::optional<Refusal> lineRefusal(const PurchaseBill& bill)
{
    // The parse must accept the whole cell. num() alone would not do, as it reads a wrong text as
    // a shorter number or 0 and the bill would be saved with that figure.
    auto refused = [](const QString& t) {
        return !t.trimmed().isEmpty() && !amounts::ReadAmount(t, amounts::Sign::Any);
    };
    for (const ItemLine& l : bill.items) {
        if (refused(l.cases) || refused(l.qty))
            return Refusal{kInvalidFigure, QStringLiteral("txtQty")};
        if (refused(l.price) || refused(l.amount))
            return Refusal{kInvalidFigure, QStringLiteral("txtPrice")};
    }
    for (const SundryLine& s : bill.sundries)
        if (refused(s.percentage) || refused(s.amount))
            return Refusal{kInvalidFigure, QStringLiteral("txtPercentage")};
    return std::nullopt;
}
} // namespace

// The checks follow a fixed order and the first that fails is returned, with the name of the box
// to go to. The purchase type must be found in its table, not just be filled in. SavePurchaseBill
// itself repeats the line check, so the other refusals have to be asked for before saving.
std::optional<Refusal> FirstRefusal(const PurchaseBill& bill)
{
    if (bill.accountId.isEmpty())
        return Refusal{QStringLiteral("Party Name is not Valid"), QStringLiteral("txtParty")};
    if (bill.transactionAccountId.isEmpty())
        return Refusal{QStringLiteral("Purchase A/c Name is not Valid"), QStringLiteral("txtTransactionAccountName")};
    if (bill.purchaseTypeId.isEmpty() || !readType(whole(bill.purchaseTypeId)))
        return Refusal{QStringLiteral("Purchase Type is not Valid"), QStringLiteral("txtPurchaseTypeName")};
    if (bill.items.isEmpty())
        return Refusal{QStringLiteral("No Items to Save"), QStringLiteral("txtItemName")};
    return lineRefusal(bill);
}

// These are questions and not refusals: the caller puts them to the user, and the save does not
// ask again. A type that is exempt, tax free or without a tax sundry raises none.
QList<TaxQuestion> TaxQuestions(const PurchaseBill& bill)
{
    const std::optional<TypeRow> type = readType(whole(bill.purchaseTypeId));
    if (!type || type->taxationType == QLatin1String("Exempt") || type->taxationType == QLatin1String("Tax Free")
        || type->billSundryId == 0)
        return {};
    const QString taxId = QString::number(type->billSundryId);
    // When the tax is not charged at all, that is the one question; the rate is checked only on
    // tax lines that exist, with one question for each line whose rate differs from the type's.
    if (!SundryListed(bill.sundries, taxId))
        return {{kNotChargedText, kNotChargedTitle}};
    QList<TaxQuestion> questions;
    for (const SundryLine& s : bill.sundries)
        if (s.id == taxId && num(s.percentage) != type->taxPercentage)
            questions.append({kWrongRateText, kWrongRateTitle});
    return questions;
}

// For a purchase with items of 1000, a "+" sundry of 125 and a "-" sundry of 25, the party is
// credited 1100, the purchase account debited 1000, the first sundry debited 125 and the second
// credited 25: 1125 on each side. A return swaps every side.
QList<TranLine> PostingLines(const PurchaseBill& bill, const QString& taxationType)
{
    const bool purchase = bill.transactionType != kPurchaseReturn;
    const QString d = QStringLiteral("D");
    const QString c = QStringLiteral("C");
    const PurchaseTotals totals = UpdatePurchaseTotals(bill.items, bill.sundries);
    QList<TranLine> lines;
    lines.append({whole(bill.accountId), bill.party, totals.total, purchase ? c : d});
    lines.append({whole(bill.transactionAccountId), bill.transactionAccountName, totals.items, purchase ? d : c});
    for (const SundryLine& s : bill.sundries) {
        // A sundry of no amount in whole paise moves nothing: no line of 0.
        if (amounts::IsZero(num(s.amount)))
            continue;
        const bool plus = s.type == QLatin1String("+");
        // The comparison covers the four cases: a "+" on a purchase and a "-" on a return are
        // debits, the other two are credits.
        lines.append({whole(s.accountId), s.accountName, num(s.amount), (plus == purchase) ? d : c});
    }
    const double notional = num(bill.detail(QStringLiteral("NotionalVatAmount")));
    // The notional VAT of an exempt bill is posted as a pair of equal, opposite lines. It leaves
    // the party's amount and the balance of the voucher unchanged.
    if (taxationType == QLatin1String("Exempt") && !amounts::IsZero(notional)) {
        lines.append({kNotionalVatAccount, kNotionalVatName, notional, purchase ? d : c});
        lines.append({kExemptUnitAccount, kExemptUnitName, notional, purchase ? c : d});
    }
    return lines;
}

// Works on a copy, so the caller's bill keeps its typed amounts and old number; the id and number
// actually stored come back in the result. The caller should show that number, as it can differ
// from the one in the box.
SavedBill SavePurchaseBill(const PurchaseBill& input)
{
    PurchaseBill bill = input;
    // This must come before the rounding below, which would turn an unreadable amount into a valid
    // one and hide it from the check.
    if (const std::optional<Refusal> refusal = lineRefusal(bill))
        throw ProgramError(QStringLiteral("SavePurchaseBill"), refusal->message);
    // The item and sundry amounts enter the books in whole paise: the stored
    // lines, the totals and the postings all take the rounded amounts.
    for (ItemLine& l : bill.items)
        if (!l.amount.trimmed().isEmpty())
            l.amount = plain(amounts::Rounded(num(l.amount)));
    for (SundryLine& s : bill.sundries)
        if (!s.amount.trimmed().isEmpty())
            s.amount = plain(amounts::Rounded(num(s.amount)));
    // Everything from the check of the loaded bill to the last Vat row lies inside this
    // transaction, and an exception on the way leaves before the commit. The check comes first so
    // that a bill changed by another user is noticed before any row is written.
    db::Transaction tx(conn());
    if (bill.voucherId != 0)
        records::RequireLoaded(bill.loaded, bill.voucherId);

    const std::optional<TypeRow> type = readType(whole(bill.purchaseTypeId));
    // The names are read again from the masters, so a bill saved after an account or type was
    // renamed carries the current name. When the row is gone, the name held in the bill is kept.
    if (type)
        bill.purchaseTypeName = type->name;
    bill.party = accountName(bill.accountId, bill.party);
    bill.transactionAccountName = accountName(bill.transactionAccountId, bill.transactionAccountName);

    SavedBill saved;
    const double typed = numbering::TypedNumber(numbering::kVchNoBox, bill.vchNo);
    saved.vchNo = double(std::llround(typed));
    const QString column = NumberingColumn(bill.transactionType);
    // A new bill of a type with a numbering scheme takes its number here, inside the transaction.
    // A stored bill keeps the number in its box, which is checked for duplicates with the bill's
    // own row left out.
    if (bill.voucherId == 0 && !column.isEmpty())
        saved.vchNo = numbering::TakeVoucherNumber(
            column, bill.transactionType, bill.date, saved.vchNo, 0, whole(bill.purchaseTypeId));
    else if (IsDuplicateBillNumber(bill.transactionType, QString::number(saved.vchNo), bill.voucherId))
        throw numbering::DuplicateVoucherNumber(saved.vchNo);

    const PurchaseTotals totals = UpdatePurchaseTotals(bill.items, bill.sundries);
    vouchers::VoucherHeader header;
    header.transactionType = bill.transactionType;
    header.vchNo = saved.vchNo;
    header.date = bill.date;
    header.longNarration = bill.longNarration;
    header.columns = {
        {QStringLiteral("PurchaseTypeID"), whole(bill.purchaseTypeId)},
        {QStringLiteral("AccountID"), whole(bill.accountId)},
        {QStringLiteral("AccountName"), bill.party},
        {QStringLiteral("TransactionAccountID"), whole(bill.transactionAccountId)},
        {QStringLiteral("TransactionAccountName"), bill.transactionAccountName},
    };
    for (const QString& col : DetailColumns()) {
        const QString text = bill.detail(col);
        // The type of the bound value decides how the column is stored, so numeric details are
        // converted here and the others stay text.
        header.columns.append({col, IsNumericDetail(col) ? QVariant(num(text)) : QVariant(text)});
    }
    // The header's amounts as the books hold amounts: in whole paise, so that
    // the total is the party's line.
    header.columns.append({QStringLiteral("ItemsAmount"), amounts::Rounded(totals.items)});
    header.columns.append({QStringLiteral("BillSundryAmount"), amounts::Rounded(totals.sundries)});
    header.columns.append({QStringLiteral("TotalAmount"), amounts::Rounded(totals.total)});

    QList<vouchers::PostingLine> lines;
    // The type's row may be gone by now; the taxation type is then empty and no notional VAT lines
    // are posted.
    for (const TranLine& t : PostingLines(bill, type ? type->taxationType : QString())) {
        vouchers::PostingLine p;
        p.accountId = t.accountId;
        p.accountName = t.accountName;
        p.dc = t.dc;
        p.amount = t.amount;
        p.shortNarration = std::nullopt;
        lines.append(p);
    }

    if (bill.voucherId != 0) {
        saved.voucherId = bill.voucherId;
        // The voucher first: its check finds the bill as loaded, lines and all.
        saved.vchNo = vouchers::RewriteVoucher(bill.loaded, header, lines);
        // The rows of these tables are removed and written afresh below, not matched one by one.
        // Tran is not in the list because RewriteVoucher was given the posting lines itself.
        for (const QString& table :
            {QStringLiteral("[Transaction]"), QStringLiteral("BillSundryTransaction"), QStringLiteral("Vat")})
            db::exec(conn(), QStringLiteral("DELETE FROM %1 WHERE VoucherID = ?").arg(table), {bill.voucherId});
    } else {
        // The id of a new voucher is known from here on, and the rows below need it; that is why
        // the voucher is posted before its items.
        saved.voucherId = vouchers::PostVoucher(header, lines);
    }

    const QVariant date = storedDate(bill.date);
    // The rows go in one after another in list order, which is what LoadPurchaseBill relies on
    // when it sorts by rowid. Each repeats the date, number, type and party of the header, so
    // those must be written again whenever the header changes.
    for (const ItemLine& l : bill.items) {
        db::exec(conn(),
            QStringLiteral("INSERT INTO [Transaction] (VoucherID, Date, VchNo, PurchaseTypeID, PurchaseTypeName, "
                           "TransactionType, AccountID, AccountName, ItemId, ItemName, Cases, Qty, UnitName, Price, "
                           "Subtotal) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {saved.voucherId, date, saved.vchNo, whole(bill.purchaseTypeId), bill.purchaseTypeName,
                bill.transactionType, whole(bill.accountId), bill.party, whole(l.itemId), l.itemName, num(l.cases),
                num(l.qty), l.unit, num(l.price), num(l.amount)});
    }
    for (const SundryLine& s : bill.sundries) {
        // The symbol and the account are not stored with the line; loading takes them from the
        // sundry's master row.
        db::exec(conn(),
            QStringLiteral("INSERT INTO BillSundryTransaction (VoucherID, BillSundryID, BillSundryName, Percentage, "
                           "BillSundryType, Amount) VALUES (?, ?, ?, ?, ?, ?)"),
            {saved.voucherId, whole(s.id), s.name, num(s.percentage), s.type, num(s.amount)});
    }
    const VatFigures vat = ComputeVat(bill.items, bill.sundries);
    // Each saved bill gets one Vat row, also when it has no VAT line. The party fills both the
    // account and the party columns. The tax settings are copied from the type as it stands now,
    // so a later change to the type does not reach this row until the bill is saved again.
    db::exec(conn(),
        QStringLiteral("INSERT INTO Vat (Date, VoucherID, TransactionType, AccountID, AccountName, PartyID, PartyName, "
                       "TransactionAccountID, TransactionAccountName, PurchaseTypeID, PurchaseTypeName, TaxableAmt, "
                       "VatPercentage, VatAmt, TaxationType, Region, InputTaxCredit) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {date, saved.voucherId, bill.transactionType, whole(bill.accountId), bill.party, whole(bill.accountId),
            bill.party, whole(bill.transactionAccountId), bill.transactionAccountName, whole(bill.purchaseTypeId),
            bill.purchaseTypeName, vat.taxable, vat.percentage, vat.amount,
            type ? QVariant(type->taxationType) : QVariant(), type ? QVariant(type->region) : QVariant(),
            type ? QVariant(type->inputTaxCredit) : QVariant()});
    tx.commit();
    return saved;
}

void DeletePurchaseBill(const records::Loaded& loaded)
{
    const qint64 voucherId = loaded.key;
    db::Transaction tx(conn());
    // The digest is compared inside the transaction and before the first DELETE, so a bill that
    // another user has changed is not removed.
    records::RequireLoaded(loaded);
    for (const QString& table : {QStringLiteral("Voucher"), QStringLiteral("[Transaction]"),
             QStringLiteral("BillSundryTransaction"), QStringLiteral("Tran"), QStringLiteral("Vat")})
        db::exec(conn(), QStringLiteral("DELETE FROM %1 WHERE VoucherID = ?").arg(table), {voucherId});
    tx.commit();
}

std::optional<LoadedBill> LoadPurchaseBill(qint64 voucherId)
{
    // The record and its digest of one moment.
    const records::Snapshot moment;
    QStringList columns{QStringLiteral("TransactionType"), QStringLiteral("VchNo"), QStringLiteral("Date"),
        QStringLiteral("PurchaseTypeID"), QStringLiteral("AccountID"), QStringLiteral("AccountName"),
        QStringLiteral("TransactionAccountID"), QStringLiteral("TransactionAccountName"),
        QStringLiteral("LongNarration")};
    columns += DetailColumns();
    QSqlQuery q = db::exec(conn(),
        QStringLiteral("SELECT %1 FROM Voucher WHERE VoucherID = ?").arg(columns.join(QStringLiteral(", "))),
        {voucherId});
    if (!q.next())
        return std::nullopt;
    LoadedBill loaded;
    PurchaseBill& b = loaded.bill;
    b.voucherId = voucherId;
    // The digest is tied to the raw stored values, before shown() turns them into box text. It
    // travels with the bill and is what SavePurchaseBill and DeletePurchaseBill later check
    // against.
    b.loaded = records::LoadedVoucher(voucherId, q.value(0), q.value(1), q.value(2));
    b.transactionType = shown(q.value(0));
    b.vchNo = shown(q.value(1));
    // The first ten characters hold the date in ISO form; cutting there drops a time that may
    // follow.
    b.date = QDate::fromString(q.value(2).toString().left(10), Qt::ISODate);
    b.purchaseTypeId = shown(q.value(3));
    b.accountId = shown(q.value(4));
    b.party = shown(q.value(5));
    b.transactionAccountId = shown(q.value(6));
    b.transactionAccountName = shown(q.value(7));
    b.longNarration = shown(q.value(8));
    // The offset of 9 is the number of fixed columns selected before the details. A column added
    // to the first list must move this offset along with it.
    for (int i = 0; i < DetailColumns().size(); ++i)
        b.details.insert(DetailColumns().at(i), shown(q.value(9 + i)));

    const std::optional<TypeRow> type = readType(whole(b.purchaseTypeId));
    // A missing type does not stop the load: the bill can still be viewed, and the entry in
    // missing supplies the text of MissingRowsText.
    if (type)
        b.purchaseTypeName = type->name;
    else
        loaded.missing.append(QStringLiteral("Purchase Type %1").arg(b.purchaseTypeId));

    QSqlQuery items = db::exec(conn(),
        QStringLiteral("SELECT ItemId, ItemName, Cases, Qty, UnitName, Price, Subtotal FROM [Transaction] "
                       "WHERE VoucherID = ? ORDER BY rowid"),
        {voucherId});
    while (items.next()) {
        ItemLine l;
        l.itemId = shown(items.value(0));
        l.itemName = shown(items.value(1));
        l.cases = shown(items.value(2));
        l.qty = shown(items.value(3));
        l.unit = shown(items.value(4));
        l.price = shown(items.value(5));
        l.amount = shown(items.value(6));
        b.items.append(l);
    }
    // Name, rate, sign and amount come from the line as it was saved, while symbol and account
    // come from the master as it is now. The left join keeps a line whose sundry has gone, so that
    // it is still shown.
    QSqlQuery sundries = db::exec(conn(),
        QStringLiteral("SELECT t.BillSundryID, t.BillSundryName, t.Percentage, s.Symbol, t.BillSundryType, t.Amount, "
                       "s.AccountID, s.AccountName, s.BillSundryID FROM BillSundryTransaction t "
                       "LEFT JOIN BillSundry s ON s.BillSundryID = t.BillSundryID WHERE t.VoucherID = ? "
                       "ORDER BY t.rowid"),
        {voucherId});
    while (sundries.next()) {
        SundryLine s;
        s.id = shown(sundries.value(0));
        s.name = shown(sundries.value(1));
        s.percentage = shown(sundries.value(2));
        s.symbol = shown(sundries.value(3));
        s.type = shown(sundries.value(4));
        s.amount = shown(sundries.value(5));
        s.accountId = shown(sundries.value(6));
        s.accountName = shown(sundries.value(7));
        // The joined key is Null exactly when no master row matched, whereas an empty symbol or
        // account could also occur in a row that exists.
        if (sundries.value(8).isNull())
            loaded.missing.append(QStringLiteral("Bill Sundry %1").arg(s.name.isEmpty() ? s.id : s.name));
        b.sundries.append(s);
    }
    return loaded;
}

QString MissingRowsText(const QStringList& missing)
{
    return QStringLiteral("This bill cannot be updated: no longer in the masters: %1.")
        .arg(missing.join(QStringLiteral(", ")));
}

QString DeleteQuestion(qint64 voucherId, const QDate& date, const QString& transactionType)
{
    return QStringLiteral("Date: ") + QLocale().toString(date, QLocale::ShortFormat) + QLatin1Char('\r')
        + QStringLiteral("Type: ") + transactionType + QLatin1Char('\r') + vouchers::DeleteQuestionLines(voucherId)
        + QStringLiteral("Are you sure you want to Delete this Voucher?");
}

// ---------------------------------------------------------------------------
// Numbering and browsing
// ---------------------------------------------------------------------------

qint64 NextTypeWiseNumber(const QString& transactionType, qint64 purchaseTypeId)
{
    // Numbers run separately for each purchase type, counting on from the largest one in use. A
    // gap left by a deleted bill in the middle is therefore not filled.
    return numbering::NumberAfter(db::scalar(conn(),
        QStringLiteral("SELECT max(VchNo) FROM Voucher WHERE TransactionType = ? AND PurchaseTypeID = ? AND ")
            + numbering::kNumberInBound,
        {transactionType, purchaseTypeId}));
}

// This is a proposal for the box and reserves nothing; a new bill gets its final number in
// SavePurchaseBill. Under a scheme not listed here, such as manual numbering, the proposal stays
// as it was created.
NumberProposal ProposePurchaseBillNumber(const QString& transactionType, const QDate& date,
    const QString& purchaseTypeId)
{
    NumberProposal p;
    const QString column = NumberingColumn(transactionType);
    if (column.isEmpty())
        return p;
    const QString scheme = numbering::ReadScheme(column);
    if (scheme == numbering::kAutomatic)
        p.number = numbering::NextAutomaticNumber(transactionType);
    else if (scheme == numbering::kDaily)
        p.number = numbering::NextDailyNumber(transactionType, date);
    else if (scheme == numbering::kNotRequired)
        p.notRequired = true;
    else if (scheme == numbering::kTypeWise)
        p.number = NextTypeWiseNumber(transactionType, whole(purchaseTypeId));
    return p;
}

bool PurchaseNumberNotRequired()
{
    return numbering::ReadScheme(QStringLiteral("Purchase")) == numbering::kNotRequired;
}

bool IsDuplicateBillNumber(const QString& transactionType, const QString& vchNo, qint64 ownVoucherId)
{
    const QString column = NumberingColumn(transactionType);
    // Duplicates are looked for under manual numbering alone; under any other scheme the answer is
    // false without a query.
    if (column.isEmpty() || vchNo.isEmpty() || numbering::ReadScheme(column) != numbering::kManual)
        return false;
    // The number is bound as a number, so "7" and "7.0" are the same bill number. A new bill
    // passes 0 as its own id; a stored one passes its real id and so does not clash with itself.
    return db::scalar(conn(),
        QStringLiteral("SELECT 1 FROM Voucher WHERE TransactionType = ? AND VchNo = ? AND VoucherID <> ? LIMIT 1"),
        {transactionType, num(vchNo), ownVoucherId})
        .isValid();
}

std::optional<qint64> BrowsePurchaseBill(Browse button, qint64 current, const QString& currentType,
    const QString& kind)
{
    QString where = QStringLiteral("TransactionType = ?");
    QVariantList values;
    // With a bill open, the search keeps to that bill's own type and to ids on one side of it.
    // Without one, it covers all bills of the given kind, so Next opens the earliest and Previous
    // the latest.
    if (current != 0) {
        const bool below = button == Browse::First || button == Browse::Previous;
        where += below ? QStringLiteral(" AND VoucherID < ?") : QStringLiteral(" AND VoucherID > ?");
        values << currentType << current;
    } else {
        values << kind;
    }
    // First and Next take the earliest of the matching bills, the other buttons the latest. When
    // none matches, nothing is returned and the caller can stay where it is.
    const bool firstRow = button == Browse::First || button == Browse::Next;
    const QString order = firstRow ? QStringLiteral("Date, VchNo, VoucherID")
                                   : QStringLiteral("Date DESC, VchNo DESC, VoucherID DESC");
    const QVariant v = db::scalar(conn(),
        QStringLiteral("SELECT VoucherID FROM Voucher WHERE %1 ORDER BY %2 LIMIT 1").arg(where, order), values);
    if (!v.isValid())
        return std::nullopt;
    return v.toLongLong();
}

// ---------------------------------------------------------------------------
// Lookups
// ---------------------------------------------------------------------------

QList<LookupRow> LookupRows(LookupKind kind, const QString& typed)
{
    const QList<qint64> groups = {11, 12, 16, 17, 28};
    const QString like = masternames::likeName(typed);
    QSqlQuery q;
    // Counts the columns after id and name that are handed on in values. It must match the SELECT
    // of the kind, and stays 0 for the kinds that need just a name.
    int hidden = 0;
    switch (kind) {
    case LookupKind::PurchaseType:
        q = db::exec(conn(),
            QStringLiteral("SELECT PurchaseTypeID, PurchaseTypeName FROM PurchaseType WHERE PurchaseTypeName LIKE ?")
                + kEscape + QStringLiteral(" ORDER BY rowid"),
            {like});
        break;
    case LookupKind::Party:
    case LookupKind::PurchaseAccount:
        // One query serves two opposite lists: parties are the accounts inside the tree of these
        // groups, purchase accounts are those outside it. The group values are bound first because
        // their placeholders stand in the tree clause, ahead of the LIKE.
        q = db::exec(conn(),
            GroupTreeWith(groups)
                + QStringLiteral("SELECT AccountID, AccountName FROM Account WHERE AccountsGroupID %1 IN tree "
                                 "AND AccountName LIKE ?%2 ORDER BY AccountName")
                      .arg(kind == LookupKind::Party ? QString() : QStringLiteral("NOT"), kEscape),
            GroupTreeValues(groups) << like);
        break;
    case LookupKind::Item:
        // The empty literal holds the first of the four value places, so unit, price and quantity
        // per case arrive at indexes 1, 2 and 3. Removing it would shift them.
        q = db::exec(conn(),
            QStringLiteral("SELECT ItemId, ItemName, '', UnitName, PurchasePrice, QtyPerCase FROM Items "
                           "WHERE ItemName LIKE ?")
                + kEscape + QStringLiteral(" ORDER BY ItemName"),
            {like});
        hidden = 4;
        break;
    case LookupKind::BillSundry:
        q = db::exec(conn(),
            QStringLiteral("SELECT BillSundryID, BillSundryName, Symbol, BillSundryType, AccountID, AccountName "
                           "FROM BillSundry WHERE BillSundryName LIKE ?")
                + kEscape + QStringLiteral(" ORDER BY rowid"),
            {like});
        hidden = 4;
        break;
    }
    QList<LookupRow> rows;
    while (q.next()) {
        LookupRow r;
        r.key = shown(q.value(0));
        r.name = shown(q.value(1));
        for (int i = 0; i < hidden; ++i)
            r.values.append(shown(q.value(2 + i)));
        rows.append(r);
    }
    return rows;
}

QString LookupHeader(LookupKind kind)
{
    switch (kind) {
    case LookupKind::PurchaseType: return QStringLiteral("PurchaseType Name");
    case LookupKind::Party:
    case LookupKind::PurchaseAccount: return QStringLiteral("Party");
    case LookupKind::Item: return QStringLiteral("Item Name");
    case LookupKind::BillSundry: return QStringLiteral("BillSundry");
    }
    return {};
}

QString BalanceText(qint64 accountId)
{
    return salesmanbills::BalanceCaption(GetAccountBalance(accountId).value());
}

std::optional<std::pair<QString, QString>> DefaultPurchaseAccount(qint64 purchaseTypeId)
{
    QSqlQuery q = db::exec(conn(), QStringLiteral("SELECT AccountID, AccountName FROM PurchaseType WHERE PurchaseTypeID = ?"),
        {purchaseTypeId});
    // No result means the type is not stored. A type that exists without an account gives a pair
    // of empty strings instead.
    if (!q.next())
        return std::nullopt;
    return std::make_pair(shown(q.value(0)), shown(q.value(1)));
}

QString ItemStockText(qint64 itemId)
{
    return plain(GetItemStock(itemId).value());
}

std::optional<TypeTax> ReadTypeTax(qint64 purchaseTypeId)
{
    const std::optional<TypeRow> t = readType(purchaseTypeId);
    if (!t)
        return std::nullopt;
    return TypeTax{t->region, t->taxationType};
}

// ---------------------------------------------------------------------------
// Printout
// ---------------------------------------------------------------------------

QList<printing::Row> PurchaseBillPrintRows(const PurchaseBill& bill)
{
    // Fields common to the whole bill are collected once in every, which is then copied for each
    // item. The result has one row an item, so a bill without items prints nothing, however many
    // sundries it has.
    const PurchaseTotals totals = UpdatePurchaseTotals(bill.items, bill.sundries);
    printing::Row every;
    QSqlQuery a = db::exec(conn(),
        QStringLiteral("SELECT AccountName, Address, Address2, City, State, TINNo FROM Account WHERE AccountID = ?"),
        {whole(bill.accountId)});
    // When the account is no longer stored, T1 to T6 are simply not set and the rest of the bill
    // is still printed.
    if (a.next()) {
        for (int i = 0; i < 6; ++i)
            every.set(QStringLiteral("T%1").arg(i + 1), a.value(i).toString());
    }
    // The C locale gives English month names whatever the user's settings, as in 05-Apr-2024.
    every.set(QStringLiteral("T9"), QLocale::c().toString(bill.date, QStringLiteral("dd-MMM-yyyy")));
    every.set(QStringLiteral("T10"), QStringLiteral(" ") + bill.vchNo);
    every.set(QStringLiteral("T12"), bill.detail(QStringLiteral("GRRRNo")));
    every.set(QStringLiteral("T13"), bill.detail(QStringLiteral("VehicleNo")));
    every.set(QStringLiteral("T14"), bill.detail(QStringLiteral("Transport")));
    every.set(QStringLiteral("T24"), plain(totals.qty));
    every.set(QStringLiteral("T27"), rounding::formatPlain(totals.items, 2));
    every.set(QStringLiteral("T29"), rounding::formatPlain(totals.sundries, 2));
    every.set(QStringLiteral("T30"), rounding::formatPlain(totals.total, 2));
    every.set(QStringLiteral("M7"), AmountInWords(plain(totals.total)));
    every.set(QStringLiteral("T32"), bill.purchaseTypeName);
    every.set(QStringLiteral("M10"), bill.longNarration);
    QString m2;
    QString m3;
    // Names and amounts go into two separate texts that are printed side by side. Both get exactly
    // one line break for each sundry, so the third name stands beside the third amount; a break
    // added to one alone would shift all that follow.
    for (const SundryLine& s : bill.sundries) {
        if (s.type != QLatin1String("-") && s.type != QLatin1String("+"))
            continue;
        m2 += QLatin1Char('\r') + s.name;
        if (s.symbol == QLatin1String("%"))
            m2 += QStringLiteral(" @ ") + s.percentage + QStringLiteral(" %");
        m3 += QLatin1Char('\r') + rounding::formatGrouped(num(s.amount), 2);
    }
    every.set(QStringLiteral("M2"), m2);
    every.set(QStringLiteral("M3"), m3);
    printing::readCompanyBlock(printing::CompanyBlockStyle::PurchaseBill).applyTo(every);

    QList<printing::Row> rows;
    int position = 0;
    for (const ItemLine& l : bill.items) {
        // The copy is taken after the company block has been applied, so each item row carries it
        // too. N1 numbers the rows from 1 in the order of the bill.
        printing::Row row = every;
        row.set(QStringLiteral("N1"), ++position);
        row.set(QStringLiteral("T15"), l.itemName);
        row.set(QStringLiteral("T16"), l.cases);
        row.set(QStringLiteral("T17"), l.qty);
        row.set(QStringLiteral("T18"), l.unit);
        row.set(QStringLiteral("T19"), rounding::formatPlain(num(l.price), 2));
        row.set(QStringLiteral("T20"), rounding::formatPlain(num(l.amount), 2));
        rows.append(row);
    }
    return rows;
}

bool FillPurchaseBillPrinting(const PurchaseBill& bill)
{
    if (bill.items.isEmpty())
        return false;
    const QList<printing::Row> rows = PurchaseBillPrintRows(bill);
    // The rows are built from the company database before the other database is opened, which
    // receives them. False means that nothing was filled, either for lack of items or because that
    // database did not open.
    if (!OpenCompaniesDatabase())
        return false;
    return printing::fill(db::CompaniesDatabase, printing::Table::Printing, rows);
}

} // namespace purchasebills
