#pragma once
// Purchase and purchase-return bills: the bill as the purchase window holds
// it (header, item lines, sundry lines and the detail texts), the rules of
// its figures, the checks and questions before a save, and its rows in the
// company database.
//
// One bill is one Voucher row, one [Transaction] row per item line, one
// BillSundryTransaction row per sundry line, one Vat row and its Tran lines,
// tied together by the VoucherID. Purchase bills carry no accounting session.
// A 'Purchase' line brings stock in, a 'Purchase Return' line takes it out;
// quantities are stored positive for both.
//
// Numbers in the lines are kept as the list cells show them and read back by
// their leading number (vouchers::NumericValue); the window writes them in the
// plain form (vouchers::PlainNumber).

#include "data/LoadedRecord.h"
#include "reports/PrintingTables.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace purchasebills {

inline const QString kPurchase = QStringLiteral("Purchase");
inline const QString kPurchaseReturn = QStringLiteral("Purchase Return");
// The sundry whose line gives a bill its VAT figures, whatever the type.
inline constexpr qint64 kVatSundry = 10;
// The notional VAT of a purchase from an exempt unit posts to these two
// accounts under their fixed names.
inline constexpr qint64 kNotionalVatAccount = 57;
inline constexpr qint64 kExemptUnitAccount = 58;
inline const QString kNotionalVatName = QStringLiteral("Notional VAT");
inline const QString kExemptUnitName = QStringLiteral("Purchase From Exempted Unit");
// The layout of the printed bill (over Printing of the company list).
inline const QString kBillLayout = QStringLiteral("PurchaseBill");

// The VoucherNumbering column of a bill kind; empty for any other text.
QString NumberingColumn(const QString& transactionType);

// ---------------------------------------------------------------------------
// Lines and totals
// ---------------------------------------------------------------------------

// An item line as the item list shows it: ID, Item Name, Cases, Qty, Unit,
// Price, Amount.
struct ItemLine {
    QString itemId;
    QString itemName;
    QString cases;
    QString qty;
    QString unit;
    QString price;
    QString amount;
    QStringList cells() const;
    static ItemLine fromCells(const QStringList& cells);
    bool operator==(const ItemLine&) const = default;
};

// A sundry line as the sundry list shows it: ID, Bill Sundry Name,
// Percentage, Symbol, Type, Amount, AccountID, AccountName.
struct SundryLine {
    QString id;
    QString name;
    QString percentage;
    QString symbol;
    QString type;
    QString amount;
    QString accountId;
    QString accountName;
    QStringList cells() const;
    static SundryLine fromCells(const QStringList& cells);
    bool operator==(const SundryLine&) const = default;
};

} // namespace purchasebills
Q_DECLARE_TYPEINFO(purchasebills::ItemLine, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(purchasebills::SundryLine, Q_RELOCATABLE_TYPE);
namespace purchasebills {

// The column captions of the two lists.
const QStringList& ItemCaptions();
const QStringList& SundryCaptions();

// The totals of the bill: cases, quantity and amount of the item lines, the
// sundry lines ('+' added, '-' taken off, any other type not counted) and
// the bill total (items plus sundries). Nothing is rounded.
struct PurchaseTotals {
    double cases = 0;
    double qty = 0;
    double items = 0;
    double sundries = 0;
    double total = 0;
};
PurchaseTotals UpdatePurchaseTotals(const QList<ItemLine>& items, const QList<SundryLine>& sundries);

// The amount of an item line from its price and quantity, rounded to 2
// decimals (halves to even), when quantity, price, item name and item id are
// all given; nothing otherwise (the amount box keeps its text).
std::optional<QString> UpdateItemAmount(const QString& qty, const QString& price, const QString& itemName,
    const QString& itemId);
// The price from a typed amount: amount / quantity rounded to 2 decimals,
// when item id, quantity, item name and price are given and the quantity is
// not 0; nothing otherwise.
std::optional<QString> PriceFromAmount(const QString& itemId, const QString& qty, const QString& itemName,
    const QString& price, const QString& amount);
// The quantity from cases: cases x quantity per case, when that is not 0.
std::optional<QString> QtyFromCases(const QString& cases, const QString& qtyPerCase);
// The line "&Add Item" appends: the cases as typed, the three numbers in
// their plain form.
ItemLine MakeItemLine(const QString& itemId, const QString& itemName, const QString& cases, const QString& qty,
    const QString& unit, const QString& price, const QString& amount);

// The amount of a sundry line from its rate p, by the sundry's Symbol, IE and
// ApplyOn, rounded to 2 decimals: see the table in the .cpp. previousAmount
// is the amount of the last line of the list (0 when it is empty). Nothing
// when no rule applies (the amount box is emptied then).
std::optional<double> SundryAmount(double p, const QString& symbol, const QString& ie, const QString& applyOn,
    const PurchaseTotals& totals, double previousAmount);
// What a change of the rate box writes into the amount box: nothing when the
// rate or the sundry id reads 0 or the sundry is gone (the box keeps its
// text), an empty text when no rule applies, else the amount in plain form.
std::optional<QString> SundryAmountText(const QString& rate, const QString& sundryId,
    const QList<ItemLine>& items, const QList<SundryLine>& sundries);
// The rate proposed when a sundry is chosen: the purchase type's own tax
// rate for its tax sundry (nothing when that rate is 0), the sundry's master
// rate for any other; nothing before a purchase type is chosen.
std::optional<QString> ProposedSundryRate(const QString& purchaseTypeId, const QString& sundryId);
// True when the list already holds a line of the sundry.
bool SundryListed(const QList<SundryLine>& sundries, const QString& sundryId);

// The VAT figures of a bill: the line of sundry 10 (the last such line)
// gives the rate and the amount; the taxable amount is the items plus the
// sundry lines above it ('+' added, '-' taken off).
struct VatFigures {
    double taxable = 0;
    double percentage = 0;
    double amount = 0;
};
VatFigures ComputeVat(const QList<ItemLine>& items, const QList<SundryLine>& sundries);

// ---------------------------------------------------------------------------
// The bill
// ---------------------------------------------------------------------------

// The texts a bill carries besides its header and lines, by Voucher column
// (the window's box is "txt" + the column): transport, sales-tax, form,
// attachment, cash, value-of-goods and notional VAT details.
const QStringList& DetailColumns();
// Those of them stored as numbers.
bool IsNumericDetail(const QString& column);

struct PurchaseBill {
    qint64 voucherId = 0; // 0: not stored yet
    QString transactionType;
    QString vchNo;        // as typed; stored as its leading number
    QDate date;
    QString purchaseTypeId;
    QString purchaseTypeName;
    QString accountId;    // the party
    QString party;
    QString transactionAccountId; // the purchase account
    QString transactionAccountName;
    QString longNarration;
    QHash<QString, QString> details; // by DetailColumns()
    QList<ItemLine> items;
    QList<SundryLine> sundries;
    // The stored bill as the window loaded it (LoadPurchaseBill): what a save
    // of it (voucherId not 0) checks is still stored.
    records::Loaded loaded;

    QString detail(const QString& column) const { return details.value(column); }
};

// A refusal before the save: the message and the control that gets the
// focus.
struct Refusal {
    QString message;
    QString focus;
};
// The refusal of a line figure that is no amount.
inline const QString kInvalidFigure = QStringLiteral("Please enter a valid amount");
// The checks before a save, in order: party, purchase account, purchase type
// (its row must exist), at least one item line, every line figure an amount
// (amounts::ReadAmount; an empty cell reads 0). Nothing when all pass.
std::optional<Refusal> FirstRefusal(const PurchaseBill& bill);

// A question before the save ("Yes" goes on, "No" puts the focus into the
// sundry name box and saves nothing).
struct TaxQuestion {
    QString text;
    QString title;
};
// The sales-tax questions of the bill's purchase type, in order: none for a
// type 'Exempt' or 'Tax Free' or without a tax sundry; one when its sundry is
// not listed; otherwise one per line of its sundry whose rate differs from
// the type's. Throws db::SqlError.
QList<TaxQuestion> TaxQuestions(const PurchaseBill& bill);
inline const QString kNotChargedText =
    QStringLiteral("Sales tax specified in PurchaseType has not been charged. Do you wish to continue..?");
inline const QString kNotChargedTitle = QStringLiteral("Sales Tax Not Charged");
inline const QString kWrongRateText = QStringLiteral(
    "Sales tax Percentage (%) specified in PurchaseType has not been charged. Do you wish to continue..?");
inline const QString kWrongRateTitle = QStringLiteral("Wrong Sales Tax Percentage Charged");

// The Tran lines of the bill in their order: party, purchase account, one per
// sundry line, and the two notional VAT lines when the type's TaxationType is
// 'Exempt' and the notional amount is not 0.
struct TranLine {
    qint64 accountId = 0;
    QString accountName;
    double amount = 0;
    QString dc;
    bool operator==(const TranLine&) const = default;
};
QList<TranLine> PostingLines(const PurchaseBill& bill, const QString& taxationType);

// Writes the bill in one transaction. A new bill gets the largest VoucherID
// plus 1 and its number is taken afresh by the kind's scheme (a number used
// meanwhile under "Automatic" or "Daily", or within the purchase type's
// series under "TypeWise", is replaced by the next one); a
// stored bill's rows are replaced under its own VoucherID. Under "Manual" a
// number another bill of the kind carries throws
// numbering::DuplicateVoucherNumber. A bill whose lines do not balance throws
// vouchers::UnbalancedVoucher, a negative or outsized line
// vouchers::InvalidLineAmount, a line figure that is no amount ProgramError
// (kInvalidFigure), a number beyond the bound numbering::NumberOutOfRange;
// nothing is written then. The party, purchase
// account and purchase type names are the stored ones of their ids. A stored
// bill is written again only while it is stored as it was loaded
// (bill.loaded): records::ChangedByAnotherUser otherwise, nothing written.
struct SavedBill {
    qint64 voucherId = 0;
    double vchNo = 0;
};
SavedBill SavePurchaseBill(const PurchaseBill& bill);

// Removes the bill the window loaded (its Voucher, [Transaction],
// BillSundryTransaction, Tran and Vat rows) in one transaction, once it is
// checked to be stored as it was loaded (records::ChangedByAnotherUser
// otherwise, nothing removed).
void DeletePurchaseBill(const records::Loaded& loaded);

// A stored bill as the window shows it. A Null value shows empty. A purchase
// type or sundry master row that is gone leaves its cells empty and is named
// in `missing`; such a bill can be deleted and printed but not updated.
struct LoadedBill {
    PurchaseBill bill;
    QStringList missing;
};
std::optional<LoadedBill> LoadPurchaseBill(qint64 voucherId);
// The refusal of an update of a bill whose purchase type or sundries are
// gone.
QString MissingRowsText(const QStringList& missing);

// The delete question: "Date: ...", "Type: ...", the question.
QString DeleteQuestion(qint64 voucherId, const QDate& date, const QString& transactionType);

// ---------------------------------------------------------------------------
// Numbering and browsing
// ---------------------------------------------------------------------------

// The proposal made when a purchase type is chosen.
struct NumberProposal {
    std::optional<qint64> number; // written into the number box
    bool notRequired = false;     // grey the box, out of the tab order
};
NumberProposal ProposePurchaseBillNumber(const QString& transactionType, const QDate& date,
    const QString& purchaseTypeId);
// The largest number of the kind's bills of the purchase type plus 1.
qint64 NextTypeWiseNumber(const QString& transactionType, qint64 purchaseTypeId);
// True when the Purchase column of the numbering reads "Not Required" (the
// number box of a stored bill of either kind is greyed then).
bool PurchaseNumberNotRequired();
// The check on leaving the number box of a new bill: under "Manual" a number
// another bill of the kind carries.
bool IsDuplicateBillNumber(const QString& transactionType, const QString& vchNo, qint64 ownVoucherId = 0);

// The browse buttons: the stored bill each finds. With no bill shown
// (currentVoucherId 0) among the bills of `kind`; else among those of
// `currentType` with a smaller (First, Previous) or larger (Next, Last)
// VoucherID; First and Next take the first in the order Date, VchNo,
// VoucherID, Previous and Last the last.
enum class Browse { First, Previous, Next, Last };
std::optional<qint64> BrowsePurchaseBill(Browse button, qint64 currentVoucherId, const QString& currentType,
    const QString& kind);

// ---------------------------------------------------------------------------
// Lookups
// ---------------------------------------------------------------------------

enum class LookupKind { PurchaseType, Party, PurchaseAccount, Item, BillSundry };
// One row of the lookup list: the key, the name and the hidden values of the
// kind (item: "", UnitName, PurchasePrice, QtyPerCase; sundry: Symbol,
// BillSundryType, AccountID, AccountName).
struct LookupRow {
    QString key;
    QString name;
    QStringList values;
};
// The rows whose names begin with the text (without regard to case; * and ?
// keep their wildcard meaning). Parties: the accounts of the trees of groups
// 11, 12, 16, 17 and 28 at any depth, by name; purchase accounts: every other
// account, by name; items by name; types and sundries as stored.
QList<LookupRow> LookupRows(LookupKind kind, const QString& typed);
// The header of the visible column of the kind.
QString LookupHeader(LookupKind kind);
// "(Bal. = Rs. 1,234.50 Cr.)": the current balance of the account.
QString BalanceText(qint64 accountId);
// The purchase type's default purchase account (id, name); nothing when the
// type is gone.
std::optional<std::pair<QString, QString>> DefaultPurchaseAccount(qint64 purchaseTypeId);
// The item's current stock as plain number text.
QString ItemStockText(qint64 itemId);

// The purchase type's Region and TaxationType; nothing when it is gone.
struct TypeTax {
    QString region;
    QString taxationType;
};
std::optional<TypeTax> ReadTypeTax(qint64 purchaseTypeId);

// ---------------------------------------------------------------------------
// Printout
// ---------------------------------------------------------------------------

// The rows of the printed bill, one per item line. A party that is gone
// leaves its cells empty.
QList<printing::Row> PurchaseBillPrintRows(const PurchaseBill& bill);
// Fills Printing of the company list with them; false when there is nothing
// to print (no item line) or the company list cannot be opened.
bool FillPurchaseBillPrinting(const PurchaseBill& bill);

} // namespace purchasebills
