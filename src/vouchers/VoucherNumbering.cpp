#include "vouchers/VoucherNumbering.h"

#include "data/NumberedTypes.h"
#include "data/SchemaUpgrade.h"
#include "platform/Database.h"
#include "platform/ProgramError.h"
#include "platform/Rounding.h"
#include "vouchers/NumberText.h"

#include <QSqlQuery>
#include <QVariantList>
#include <cmath>

namespace numbering {

namespace {

const QString& conn()
{
    return db::CompanyDatabase;
}

QString storedDate(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// Numbers the vouchers the query returns 1, 2, 3 ... (the ids in column 0);
// a trading type's item lines take their voucher's number.
void numberSeries(const QString& sql, const QVariantList& values, bool trading)
{
    QList<qint64> ids;
    {
        QSqlQuery q = db::exec(conn(), sql, values);
        while (q.next())
            ids << q.value(0).toLongLong();
    }
    qint64 n = 1;
    for (qint64 id : ids) {
        db::exec(conn(), QStringLiteral("UPDATE Voucher SET VchNo = ? WHERE VoucherID = ?"), {n, id});
        if (trading)
            db::exec(conn(), QStringLiteral("UPDATE [Transaction] SET VchNo = ? WHERE VoucherID = ?"), {n, id});
        ++n;
    }
}

// "?, ?, ?" for the types, and the values they bind.
QString marksFor(const QStringList& types)
{
    QStringList marks;
    for (qsizetype i = 0; i < types.size(); ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// The vouchers of a series: of its types, on the date (when it is valid),
// within the trading part (when it names one) and, where it holds a further
// condition, those meeting it; besides: vouchers whose numbers are no other
// voucher's (the one being modified, the expense vouchers raised for a
// receipt).
struct Series {
    QStringList types;
    QDate date;
    TradingPart part;
    QString only;
    QVariantList onlyValues; // bound to the ? of `only`
    QList<qint64> besides;
};

// Appends the series' condition to the SQL and its values.
void seriesWhere(QString& sql, QVariantList& values, const Series& s)
{
    for (const QString& t : s.types)
        values << t;
    sql += QStringLiteral(" TransactionType IN (%1)").arg(marksFor(s.types));
    if (s.date.isValid()) {
        sql += QStringLiteral(" AND Date = ?");
        values << storedDate(s.date);
    }
    if (s.part.byTaxCredit) {
        sql += QStringLiteral(" AND SaleTypeID IN (SELECT SaleTypeID FROM SaleType WHERE IFNULL(InputTaxCredit, '') = "
                              "(SELECT IFNULL(InputTaxCredit, '') FROM SaleType WHERE SaleTypeID = ?))");
        values << s.part.typeId;
    } else if (!s.part.column.isEmpty()) {
        sql += QStringLiteral(" AND IFNULL(\"%1\", 0) = ?").arg(s.part.column);
        values << s.part.typeId;
    }
    if (!s.only.isEmpty()) {
        sql += QStringLiteral(" AND (%1)").arg(s.only);
        values << s.onlyValues;
    }
}

// True when a voucher of the series (other than those besides) carries the
// number.
bool seriesHas(const Series& s, double number)
{
    QString sql = QStringLiteral("SELECT 1 FROM Voucher WHERE");
    QVariantList values;
    seriesWhere(sql, values, s);
    sql += QStringLiteral(" AND VchNo = ?");
    values << number;
    for (qint64 id : s.besides) {
        sql += QStringLiteral(" AND VoucherID <> ?");
        values << id;
    }
    return db::scalar(conn(), sql + QStringLiteral(" LIMIT 1"), values).isValid();
}

// The largest number of the series plus 1; 1 when it has no voucher.
qint64 seriesNext(const Series& s)
{
    QString sql = QStringLiteral("SELECT max(VchNo) FROM Voucher WHERE");
    QVariantList values;
    seriesWhere(sql, values, s);
    return NumberAfter(db::scalar(conn(), sql + QStringLiteral(" AND ") + kNumberInBound, values));
}

// The next number of a series. The expense vouchers entered on their own
// count on from their own largest number, not from the numbers of the
// expense vouchers raised from a receipt's overdue grid (which carry the
// receipts' numbers), and pass over a number such a voucher carries, so
// that no two expense vouchers share a number.
qint64 nextInSeries(const Series& s)
{
    if (s.types != QStringList{QStringLiteral("Expense Voucher")} || !s.only.isEmpty())
        return seriesNext(s);
    Series own = s;
    own.only = QStringLiteral("IFNULL(PurchaseTypeID, 0) <> ? AND IFNULL(PurchaseTypeID, 0) NOT IN "
                              "(SELECT r.VoucherID FROM Voucher r WHERE r.TransactionType = 'Installment Receipt')");
    own.onlyValues = {kAwaitingReceipt};
    qint64 next = seriesNext(own);
    Series every = s;
    every.besides.clear();
    while (seriesHas(every, double(next)))
        ++next;
    return next;
}

void checkColumn(const QString& column, bool readable)
{
    if (readable ? !IsReadableColumn(column) : !IsNumberingColumn(column))
        throw ProgramError(QStringLiteral("VoucherNumbering"),
            QStringLiteral("'%1' is not a voucher type of the numbering.").arg(column));
}

} // namespace

const QStringList& SchemeNames()
{
    static const QStringList names{kAutomatic, kManual, kNotRequired, kSeparate, kDaily, kTypeWise};
    return names;
}

const QStringList& NumberingColumns()
{
    static const QStringList columns{QStringLiteral("Purchase"), QStringLiteral("Sale"),
        QStringLiteral("PurchaseReturn"), QStringLiteral("SaleReturn"), QStringLiteral("Payment"),
        QStringLiteral("Receipt"), QStringLiteral("Journal"), QStringLiteral("Contra"), QStringLiteral("DebitNote"),
        QStringLiteral("CreditNote"), QStringLiteral("TDSDeduction"), QStringLiteral("TDSChallan")};
    return columns;
}

bool IsNumberingColumn(const QString& name)
{
    return NumberingColumns().contains(name);
}

bool IsReadableColumn(const QString& name)
{
    return IsNumberingColumn(name) || name == QLatin1String("PurchaseChallan");
}

QString GetTransactionTypeText(const QString& column)
{
    if (column == QLatin1String("PurchaseReturn"))
        return QStringLiteral("Purchase Return");
    if (column == QLatin1String("SaleReturn"))
        return QStringLiteral("Sale Return");
    if (column == QLatin1String("DebitNote"))
        return QStringLiteral("Debit Note");
    if (column == QLatin1String("CreditNote"))
        return QStringLiteral("Credit Note");
    if (column == QLatin1String("TDSDeduction"))
        return QStringLiteral("TDS Deduction");
    if (column == QLatin1String("TDSChallan"))
        return QStringLiteral("TDS Submission");
    return column;
}

bool IsTradingColumn(const QString& column)
{
    return column == QLatin1String("Purchase") || column == QLatin1String("Sale")
        || column == QLatin1String("PurchaseReturn") || column == QLatin1String("SaleReturn");
}

QString ReadScheme(const QString& column)
{
    checkColumn(column, true);
    // The column name comes from the fixed list above.
    QSqlQuery q = db::exec(conn(), QStringLiteral("SELECT \"%1\" FROM VoucherNumbering LIMIT 1").arg(column));
    if (!q.next())
        throw db::SqlError(3021, QStringLiteral("No current record."));
    return q.value(0).toString();
}

qint64 NextAutomaticNumber(const QString& transactionType)
{
    Series s;
    s.types = {transactionType};
    return nextInSeries(s);
}

qint64 NextDailyNumber(const QString& transactionType, const QDate& date)
{
    Series s;
    s.types = {transactionType};
    s.date = date;
    return nextInSeries(s);
}

bool IsVoucherNumber(double number)
{
    return std::isfinite(number) && std::fabs(number) <= double(kLargestNumber);
}

bool IsStoredNumber(double number)
{
    return IsVoucherNumber(number) && number >= 0 && number == std::floor(number);
}

qint64 NumberAfter(const QVariant& largest, const QString& box)
{
    if (!largest.isValid() || largest.isNull())
        return 1;
    const double max = largest.toDouble();
    if (!IsVoucherNumber(max))
        throw NumberOutOfRange::next(max, box);
    const qint64 next = qint64(rounding::roundHalfEven(max, 0)) + 1;
    if (next > kLargestNumber)
        throw NumberOutOfRange::next(double(next), box);
    return next;
}

NumberOutOfRange::NumberOutOfRange(double number, const QString& description, int)
    : ProgramError(QStringLiteral("VoucherNumbering"), description), m_number(number)
{
}

NumberOutOfRange::NumberOutOfRange(double number, const QString& box, const QString& typed)
    : NumberOutOfRange(number,
          QStringLiteral("%1 %2 is not valid: a number has at most %3 digits.")
              .arg(box, typed.isEmpty() ? vouchers::PlainNumber(number) : typed)
              .arg(kNumberDigits),
          0)
{
}

NumberOutOfRange NumberOutOfRange::notWhole(double number, const QString& box, const QString& typed)
{
    return NumberOutOfRange(number,
        QStringLiteral("%1 %2 is not valid: a number is a whole number from 1 to 999,999,999,999.")
            .arg(box, typed.isEmpty() ? vouchers::PlainNumber(number) : typed),
        0);
}

NumberOutOfRange NumberOutOfRange::next(double number, const QString& box)
{
    return NumberOutOfRange(number,
        QStringLiteral("%1: the next number, %2, is not valid: a number has at most %3 digits.")
            .arg(box, vouchers::PlainNumber(number))
            .arg(kNumberDigits),
        0);
}

double TypedNumber(const QString& box, const QString& text)
{
    const double number = vouchers::NumericValue(text);
    if (!IsVoucherNumber(number))
        throw NumberOutOfRange(number, box, text.trimmed());
    if (!IsStoredNumber(number))
        throw NumberOutOfRange::notWhole(number, box, text.trimmed());
    return number;
}

std::optional<qint64> ProposeNumber(const QString& column, const QString& transactionType, const QDate& date,
    bool allowDaily)
{
    const QString scheme = ReadScheme(column);
    if (scheme == kAutomatic)
        return NextAutomaticNumber(transactionType);
    if (scheme == kDaily && allowDaily)
        return NextDailyNumber(transactionType, date);
    return std::nullopt;
}

bool NumberExists(const QString& transactionType, double vchNo)
{
    return db::scalar(conn(), QStringLiteral("SELECT 1 FROM Voucher WHERE TransactionType = ? AND VchNo = ? LIMIT 1"),
        {transactionType, vchNo})
        .isValid();
}

bool IsDuplicateNumber(const QString& column, const QString& transactionType, const QString& numberText)
{
    if (ReadScheme(column) != kManual || numberText.isEmpty())
        return false;
    // The box's leading number; a text without one counts as 0.
    const double value = vouchers::NumericValue(numberText);
    return NumberExists(transactionType, value);
}

DuplicateVoucherNumber::DuplicateVoucherNumber(double vchNo)
    : ProgramError(QStringLiteral("VoucherNumbering"), QStringLiteral("Vch No Already exists")), m_vchNo(vchNo)
{
}

namespace {

void requireStoredNumber(double number)
{
    if (!IsVoucherNumber(number))
        throw NumberOutOfRange(number);
    if (!IsStoredNumber(number))
        throw NumberOutOfRange::notWhole(number);
}

bool isSaleType(const QString& type)
{
    return type == QLatin1String("Sale") || type == QLatin1String("Sale Return");
}

bool isPurchaseType(const QString& type)
{
    return type == QLatin1String("Purchase") || type == QLatin1String("Purchase Return");
}

// The part of its series a trading voucher is numbered in: under "TypeWise"
// the vouchers of its purchase or sale type, under "Separate" (the sale
// types) those of the sale types of its InputTaxCredit; none otherwise.
TradingPart tradingPartOf(const QString& scheme, const QStringList& types, qint64 tradingTypeId)
{
    if (types.size() != 1 || (scheme != kTypeWise && scheme != kSeparate))
        return {};
    const QString& type = types.first();
    const bool sale = isSaleType(type);
    const bool purchase = isPurchaseType(type);
    if (scheme == kSeparate)
        return sale ? TradingPart{QStringLiteral("SaleTypeID"), tradingTypeId, true} : TradingPart{};
    if (sale)
        return {QStringLiteral("SaleTypeID"), tradingTypeId, false};
    if (purchase)
        return {QStringLiteral("PurchaseTypeID"), tradingTypeId, false};
    return {};
}

// True when the stored voucher carries the number already, in the series
// it is written in now: one of the types, on the date, of the trading type.
// Keeping it takes no number: no voucher gets a number another has, were it
// one that the scheme in force would not give (kept over a change of
// scheme, or shared by the expense vouchers of one overdue grid).
bool keepsItsNumber(qint64 voucherId, const QStringList& types, const QDate& date, double number,
    qint64 tradingTypeId)
{
    QSqlQuery q = db::exec(conn(),
        QStringLiteral("SELECT TransactionType, SaleTypeID, PurchaseTypeID FROM Voucher WHERE VoucherID = ? AND "
                       "VchNo = ? AND Date = ?"),
        {voucherId, number, storedDate(date)});
    if (!q.next())
        return false;
    const QString type = q.value(0).toString();
    if (!types.contains(type))
        return false;
    if (isSaleType(type))
        return qint64(q.value(1).toDouble()) == tradingTypeId;
    if (isPurchaseType(type))
        return qint64(q.value(2).toDouble()) == tradingTypeId;
    return true;
}

bool hasKeptNumbers()
{
    return db::hasTable(conn(), QStringLiteral("NumberKept"));
}

} // namespace

namespace {

// TakeNumber within a series; modified: the voucher being modified (0 for a
// new one), which is among the series' besides.
double takeIn(const QString& scheme, Series s, double number, qint64 modified, qint64 tradingTypeId)
{
    requireStoredNumber(number);
    if (s.types.isEmpty())
        return number;
    // Joins the caller's transaction: what is read here cannot change before
    // the caller writes.
    db::Transaction tx(conn());
    // An expense voucher raised from a receipt's overdue grid carries its
    // receipt's number (awaiting the receipt, the number taken for it),
    // whatever its box says.
    if (modified != 0) {
        const QVariant receipts = db::scalar(conn(),
            QStringLiteral("SELECT CASE WHEN v.PurchaseTypeID = ? THEN v.VchNo ELSE r.VchNo END FROM Voucher v "
                           "LEFT JOIN Voucher r ON r.VoucherID = v.PurchaseTypeID AND r.TransactionType = "
                           "'Installment Receipt' WHERE v.VoucherID = ? AND v.TransactionType = 'Expense Voucher' "
                           "AND (v.PurchaseTypeID = ? OR r.VoucherID IS NOT NULL)"),
            {kAwaitingReceipt, modified, kAwaitingReceipt});
        if (receipts.isValid()) {
            tx.commit();
            return receipts.isNull() ? 0.0 : receipts.toDouble();
        }
    }
    if (modified != 0 && number != 0) {
        if (keepsItsNumber(modified, s.types, s.date, number, tradingTypeId)) {
            tx.commit();
            return number;
        }
    }
    // A number taken anew is the scheme's in force, whatever the voucher
    // carried before.
    if (modified != 0 && hasKeptNumbers())
        db::exec(conn(), QStringLiteral("DELETE FROM NumberKept WHERE VoucherID = ?"), {modified});
    s.part = tradingPartOf(scheme, s.types, tradingTypeId);
    if (scheme != kAutomatic && scheme != kDaily && scheme != kManual && s.part.column.isEmpty()) {
        tx.commit();
        return number;
    }
    if (scheme != kDaily)
        s.date = QDate();
    double taken = number;
    if (number == 0)
        taken = double(nextInSeries(s));
    else if (seriesHas(s, number)) {
        if (scheme == kManual || modified != 0)
            throw DuplicateVoucherNumber(number);
        taken = double(nextInSeries(s));
    }
    tx.commit();
    return taken;
}

} // namespace

double TakeNumber(const QString& scheme, const QStringList& transactionTypes, const QDate& date, double number,
    qint64 voucherId, qint64 tradingTypeId)
{
    return takeIn(scheme, Series{transactionTypes, date, {}, {}, {}, {voucherId}}, number, voucherId, tradingTypeId);
}

namespace {

// The receipts' series of the scheme of the Receipt column.
Series receiptSeries(const QDate& date)
{
    return Series{{QStringLiteral("Installment Receipt"), QStringLiteral("Expense Voucher")}, date, {},
        QStringLiteral("TransactionType = 'Installment Receipt' OR PurchaseTypeID = ?"), {kAwaitingReceipt}, {}};
}

} // namespace

double TakeReceiptNumber(const QDate& date, double number, const QList<qint64>& batch)
{
    db::Transaction tx(conn());
    Series s = receiptSeries(date);
    s.besides = batch;
    const double taken = takeIn(ReadScheme(QStringLiteral("Receipt")), s, number, 0, 0);
    tx.commit();
    return taken;
}

qint64 NextReceiptNumber()
{
    return seriesNext(receiptSeries(QDate()));
}

bool ReceiptSeriesHas(double number, qint64 exceptVoucherId, qint64 caseId)
{
    Series s = receiptSeries(QDate());
    s.only = QStringLiteral("TransactionType = 'Installment Receipt' OR PurchaseTypeID = ? AND IFNULL(CaseID, 0) <> ?");
    s.onlyValues = {kAwaitingReceipt, caseId};
    s.besides = {exceptVoucherId};
    return seriesHas(s, number);
}

double TakeVoucherNumber(const QString& column, const QString& transactionType, const QDate& date, double number,
    qint64 voucherId, qint64 tradingTypeId)
{
    db::Transaction tx(conn());
    const double taken = TakeNumber(ReadScheme(column), {transactionType}, date, number, voucherId, tradingTypeId);
    tx.commit();
    return taken;
}

std::optional<VoucherSeries> SeriesOf(const QString& transactionType)
{
    for (const numberedtypes::NumberedType& s : numberedtypes::kNumberedTypes)
        if (transactionType == QLatin1String(s.type))
            return VoucherSeries{s.column ? QString::fromLatin1(s.column) : QString(), {transactionType}};
    return std::nullopt;
}

double NumberToStore(const QString& transactionType, const QDate& date, double number, qint64 voucherId,
    qint64 tradingTypeId)
{
    const std::optional<VoucherSeries> series = SeriesOf(transactionType);
    if (!series) {
        requireStoredNumber(number);
        return number;
    }
    db::Transaction tx(conn());
    const QString scheme = series->column.isEmpty() ? kAutomatic : ReadScheme(series->column);
    const double taken = TakeNumber(scheme, series->types, date, number, voucherId, tradingTypeId);
    tx.commit();
    return taken;
}

std::optional<QString> RefusalText(const QString& column, const QString& desired)
{
    if (desired == kSeparate && column != QLatin1String("Sale") && column != QLatin1String("SaleReturn"))
        return QStringLiteral("Seperate Invoice Series are not available in ") + column;
    if (desired == kTypeWise && !IsTradingColumn(column))
        return QStringLiteral("Type Wise Invoice Series are not available in ") + column;
    return std::nullopt;
}

bool Renumbers(const QString& desired)
{
    return desired == kAutomatic || desired == kDaily || desired == kNotRequired || desired == kSeparate
        || desired == kTypeWise;
}

QString WarningText(const QString& column, const QString& present, const QString& desired,
    const QList<NumbersNotHeld>& notHeld)
{
    const QString type = desired == kNotRequired ? GetTransactionTypeText(column) : column;
    QStringList lines{QStringLiteral("This action will disturb your existing voucher numbering. "),
        QStringLiteral("Voucher Type:  ") + type, QStringLiteral("Present Voucher Numbering: ") + present,
        QStringLiteral("Desired Voucher Numbering:  ") + desired};
    if (!notHeld.isEmpty()) {
        QStringList counts;
        for (const NumbersNotHeld& n : notHeld)
            counts << QStringLiteral("%1 %2").arg(n.transactionType).arg(n.vouchers);
        lines << QStringLiteral("Vouchers whose numbers %1 numbering cannot hold (a number twice, or none): %2")
                     .arg(desired, counts.join(QStringLiteral(", ")))
              << QStringLiteral("Yes renumbers them; No keeps every number as it stands.");
    }
    lines << QStringLiteral("The changes applied will be irreversible") << QStringLiteral("Do you wish to continue");
    return lines.join(QLatin1Char('\r'));
}

namespace {

// The vouchers of the type that a renumbering numbers (a condition on
// Voucher, binding the type): all of it, but for the expense vouchers
// raised with a receipt, which carry their receipt's number.
QString ownSeries(const QString& type)
{
    if (type == QLatin1String("Expense Voucher"))
        return QStringLiteral("TransactionType = ? AND IFNULL(PurchaseTypeID, 0) NOT IN "
                              "(SELECT r.VoucherID FROM Voucher r WHERE r.TransactionType = 'Installment Receipt')");
    return QStringLiteral("TransactionType = ?");
}

// Renumbers the stored vouchers of one type, a series of its own, by the
// column's scheme. Numbers kept over earlier changes go with it.
void renumberType(const QString& column, const QString& type, const QString& scheme)
{
    const bool trading = IsTradingColumn(column);
    const QString own = ownSeries(type);
    // Expense vouchers still awaiting their receipt give up the number they
    // hold for it and are numbered as the others.
    if (type == QLatin1String("Expense Voucher"))
        db::exec(conn(), QStringLiteral("UPDATE Voucher SET PurchaseTypeID = NULL WHERE TransactionType = ? AND "
                                        "PurchaseTypeID = ?"),
            {type, kAwaitingReceipt});
    if (scheme == kAutomatic) {
        numberSeries(QStringLiteral("SELECT VoucherID FROM Voucher WHERE %1 ORDER BY Date, VoucherID").arg(own), {type},
            trading);
    } else if (scheme == kDaily) {
        QList<QVariant> dates;
        {
            QSqlQuery q = db::exec(conn(),
                QStringLiteral("SELECT DISTINCT Date FROM Voucher WHERE %1 ORDER BY Date").arg(own), {type});
            while (q.next())
                dates << q.value(0);
        }
        for (const QVariant& d : dates) {
            if (d.isNull())
                numberSeries(
                    QStringLiteral("SELECT VoucherID FROM Voucher WHERE %1 AND Date IS NULL ORDER BY VoucherID").arg(own),
                    {type}, trading);
            else
                numberSeries(
                    QStringLiteral("SELECT VoucherID FROM Voucher WHERE %1 AND Date = ? ORDER BY VoucherID").arg(own),
                    {type, d}, trading);
        }
    } else if (scheme == kSeparate) {
        for (const char* credit : {"Y", "N"})
            numberSeries(QStringLiteral("SELECT VoucherID FROM Voucher WHERE %1 AND SaleTypeID IN "
                                        "(SELECT SaleTypeID FROM SaleType WHERE InputTaxCredit = ?) "
                                        "ORDER BY Date, VoucherID")
                             .arg(own),
                {type, QString::fromLatin1(credit)}, trading);
    } else if (scheme == kTypeWise) {
        const bool sale = column == QLatin1String("Sale") || column == QLatin1String("SaleReturn");
        QList<QVariant> typeIds;
        {
            QSqlQuery q = db::exec(conn(), sale ? QStringLiteral("SELECT SaleTypeID FROM SaleType ORDER BY rowid")
                                                : QStringLiteral("SELECT PurchaseTypeID FROM PurchaseType ORDER BY rowid"));
            while (q.next())
                typeIds << q.value(0);
        }
        for (const QVariant& id : typeIds)
            numberSeries((sale ? QStringLiteral("SELECT VoucherID FROM Voucher WHERE %1 AND SaleTypeID = ? "
                                                "ORDER BY Date, VoucherID")
                               : QStringLiteral("SELECT VoucherID FROM Voucher WHERE %1 AND PurchaseTypeID = ? "
                                                "ORDER BY Date, VoucherID"))
                             .arg(own),
                {type, id}, trading);
    } else if (scheme == kNotRequired) {
        QSqlQuery q = db::exec(conn(), QStringLiteral("UPDATE Voucher SET VchNo = 0 WHERE TransactionType = ?"), {type});
        const bool any = q.numRowsAffected() > 0;
        q = QSqlQuery();
        // The item lines are reached only when the type has a voucher.
        if (trading && any)
            db::exec(conn(), QStringLiteral("UPDATE [Transaction] SET VchNo = 0 WHERE TransactionType = ?"), {type});
    }
    if (hasKeptNumbers())
        db::exec(conn(), QStringLiteral("DELETE FROM NumberKept WHERE TransactionType = ?"), {type});
}

// The vouchers that carry their installment receipt's number take it again:
// its 'HP Charges' voucher and the expense vouchers raised with it.
void followReceipts()
{
    db::exec(conn(), QStringLiteral("UPDATE Voucher SET VchNo = (SELECT r.VchNo FROM Voucher r WHERE r.VoucherID = "
                                    "Voucher.PurchaseTypeID) WHERE TransactionType IN ('HP Charges', 'Expense Voucher') "
                                    "AND PurchaseTypeID IN (SELECT VoucherID FROM Voucher WHERE TransactionType = "
                                    "'Installment Receipt')"));
}

// The types the column's scheme numbers, each a series of its own: the
// column's own type first, then the others (the case vouchers and the
// combined vouchers beside receipts and payments).
QStringList typesOfColumn(const QString& column)
{
    QStringList types{GetTransactionTypeText(column)};
    for (const numberedtypes::NumberedType& s : numberedtypes::kNumberedTypes)
        if (s.column && column == QLatin1String(s.column) && !types.contains(QLatin1String(s.type)))
            types << QString::fromLatin1(s.type);
    return types;
}

// The condition under which two vouchers of a type, aliased a and b, fall
// in one series of the scheme (as TakeNumber's series are made); nothing
// when the scheme numbers none of the type.
std::optional<QString> sameSeries(const QString& scheme, const QString& type)
{
    if (scheme == kAutomatic || scheme == kManual)
        return QStringLiteral("1");
    if (scheme == kDaily)
        return QStringLiteral("a.Date = b.Date");
    if (scheme == kTypeWise && isSaleType(type))
        return QStringLiteral("IFNULL(a.SaleTypeID, 0) = IFNULL(b.SaleTypeID, 0)");
    if (scheme == kTypeWise && isPurchaseType(type))
        return QStringLiteral("IFNULL(a.PurchaseTypeID, 0) = IFNULL(b.PurchaseTypeID, 0)");
    // A sale whose sale type is not there is in no series.
    if (scheme == kSeparate && isSaleType(type))
        return QStringLiteral("EXISTS (SELECT 1 FROM SaleType sa, SaleType sb WHERE sa.SaleTypeID = a.SaleTypeID AND "
                              "sb.SaleTypeID = b.SaleTypeID AND IFNULL(sa.InputTaxCredit, '') = "
                              "IFNULL(sb.InputTaxCredit, ''))");
    return std::nullopt;
}

// The condition that the voucher aliased x carries a number kept over a
// change of scheme (a NumberKept row of its type and number).
QString keptCondition(const QString& x)
{
    if (!hasKeptNumbers())
        return QStringLiteral("0");
    return QStringLiteral("EXISTS (SELECT 1 FROM NumberKept k WHERE k.VoucherID = %1.VoucherID AND "
                          "k.TransactionType = %1.TransactionType AND k.VchNo = IFNULL(%1.VchNo, 0))")
        .arg(x);
}

// The condition that the voucher aliased x is of the type's series: of the
// type, but that the receipts' series holds the expense vouchers awaiting
// their receipt, which the expense vouchers' own series leaves out with
// those that carry their receipt's number. Binds the type.
QString seriesMember(const QString& type, const QString& x)
{
    if (type == QLatin1String("Installment Receipt"))
        return QStringLiteral("(%1.TransactionType = ? OR %1.TransactionType = 'Expense Voucher' AND "
                              "%1.PurchaseTypeID = %2)")
            .arg(x)
            .arg(kAwaitingReceipt);
    if (type == QLatin1String("Expense Voucher"))
        return QStringLiteral("(%1.TransactionType = ? AND IFNULL(%1.PurchaseTypeID, 0) <> %2 AND "
                              "IFNULL(%1.PurchaseTypeID, 0) NOT IN (SELECT r.VoucherID FROM Voucher r WHERE "
                              "r.TransactionType = 'Installment Receipt'))")
            .arg(x)
            .arg(kAwaitingReceipt);
    return QStringLiteral("%1.TransactionType = ?").arg(x);
}

// The number of vouchers of the type's series whose numbers the scheme
// cannot hold (every voucher numbered since the last change being judged by
// it): one without a number, or one of two vouchers with one number in a
// series of the scheme (the expense vouchers raised together from one
// receipt's overdue grid, one case on one date, share theirs). A voucher
// kept without a number over an earlier change stood then; two vouchers of
// one number are named at every change whose scheme cannot hold them, also
// after a No kept them at an earlier one.
qint64 numbersNotHeld(const QString& type, const QString& scheme)
{
    const std::optional<QString> series = sameSeries(scheme, type);
    if (!series)
        return 0;
    const QString sql = QStringLiteral(
        "SELECT COUNT(*) FROM Voucher a WHERE %3 AND ("
        "(IFNULL(a.VchNo, 0) = 0 AND NOT %1) OR (IFNULL(a.VchNo, 0) <> 0 AND EXISTS (SELECT 1 FROM Voucher b "
        "WHERE %4 AND b.VchNo = a.VchNo AND b.VoucherID <> a.VoucherID "
        "AND %2 AND NOT (a.TransactionType = 'Expense Voucher' AND "
        "b.TransactionType = 'Expense Voucher' AND IFNULL(a.CaseID, '') = IFNULL(b.CaseID, '') AND "
        "IFNULL(a.Date, '') = IFNULL(b.Date, '')))))")
                            .arg(keptCondition(QStringLiteral("a")), *series, seriesMember(type, QStringLiteral("a")),
                                seriesMember(type, QStringLiteral("b")));
    return db::scalar(conn(), sql, {type, type}).toLongLong();
}

// Keeps the numbers of the type's series, each judged from now on by the
// scheme it was given under (present: the scheme in force until now, for
// every voucher numbered since the last change).
void keepNumbers(const QString& type, const QString& present)
{
    schemaupgrade::EnsureNumberKept(conn());
    const qint64 kept = db::scalar(conn(), QStringLiteral("SELECT IFNULL(MAX(Kept), 0) + 1 FROM NumberKept")).toLongLong();
    db::exec(conn(),
        QStringLiteral("INSERT OR REPLACE INTO NumberKept (VoucherID, TransactionType, VchNo, Scheme, Kept) "
                       "SELECT a.VoucherID, a.TransactionType, IFNULL(a.VchNo, 0), ?, ? FROM Voucher a "
                       "WHERE %1 AND NOT %2")
            .arg(seriesMember(type, QStringLiteral("a")), keptCondition(QStringLiteral("a"))),
        {present, kept, type});
}

} // namespace

QList<NumbersNotHeld> NumbersNotHeldBy(const QString& column, const QString& scheme)
{
    checkColumn(column, false);
    QList<NumbersNotHeld> out;
    for (const QString& type : typesOfColumn(column))
        if (const qint64 n = numbersNotHeld(type, scheme))
            out.append({type, n});
    return out;
}

void Renumber(const QString& column, const QString& scheme)
{
    checkColumn(column, false);
    db::Transaction tx(conn());
    // Every type of the column: left as they were, a change from "Daily"
    // would leave the others with one number on every day.
    for (const QString& type : typesOfColumn(column))
        renumberType(column, type, scheme);
    if (typesOfColumn(column).contains(QStringLiteral("Installment Receipt")))
        followReceipts();
    tx.commit();
}

void StoreScheme(const QString& column, const QString& scheme, bool renumber)
{
    checkColumn(column, false);
    db::Transaction tx(conn());
    const QString present = ReadScheme(column);
    if (renumber) {
        Renumber(column, scheme);
    } else {
        // No stored number changes without the clerk's Yes: numbers the
        // scheme cannot hold (one number on several days after "Daily",
        // none after "Not Required") are kept, each judged by the scheme it
        // was given under.
        for (const QString& type : typesOfColumn(column))
            if (numbersNotHeld(type, scheme) > 0)
                keepNumbers(type, present);
    }
    QSqlQuery q = db::exec(conn(), QStringLiteral("UPDATE VoucherNumbering SET \"%1\" = ?").arg(column), {scheme});
    const bool stored = q.numRowsAffected() > 0;
    q = QSqlQuery();
    if (!stored)
        throw db::SqlError(3021, QStringLiteral("No current record."));
    tx.commit();
}

} // namespace numbering
