#include "vouchers/VoucherNumbering.h"

#include "data/NumberedTypes.h"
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
// within the trading part (when it names one). Appends its condition to the
// SQL and its values.
void seriesWhere(QString& sql, QVariantList& values, const QStringList& types, const QDate& date,
    const TradingPart& part)
{
    for (const QString& t : types)
        values << t;
    sql += QStringLiteral(" TransactionType IN (%1)").arg(marksFor(types));
    if (date.isValid()) {
        sql += QStringLiteral(" AND Date = ?");
        values << storedDate(date);
    }
    if (part.byTaxCredit) {
        sql += QStringLiteral(" AND SaleTypeID IN (SELECT SaleTypeID FROM SaleType WHERE IFNULL(InputTaxCredit, '') = "
                              "(SELECT IFNULL(InputTaxCredit, '') FROM SaleType WHERE SaleTypeID = ?))");
        values << part.typeId;
    } else if (!part.column.isEmpty()) {
        sql += QStringLiteral(" AND IFNULL(\"%1\", 0) = ?").arg(part.column);
        values << part.typeId;
    }
}

// True when a voucher of the series other than the one given carries the
// number.
bool seriesHas(const QStringList& types, const QDate& date, double number, qint64 besides, const TradingPart& part)
{
    QString sql = QStringLiteral("SELECT 1 FROM Voucher WHERE");
    QVariantList values;
    seriesWhere(sql, values, types, date, part);
    sql += QStringLiteral(" AND VchNo = ? AND VoucherID <> ? LIMIT 1");
    values << number << besides;
    return db::scalar(conn(), sql, values).isValid();
}

// The largest number of the series plus 1; 1 when it has no voucher.
qint64 seriesNext(const QStringList& types, const QDate& date, const TradingPart& part = {})
{
    QString sql = QStringLiteral("SELECT max(VchNo) FROM Voucher WHERE");
    QVariantList values;
    seriesWhere(sql, values, types, date, part);
    return NumberAfter(db::scalar(conn(), sql + QStringLiteral(" AND ") + kNumberInBound, values));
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
    return seriesNext({transactionType}, QDate());
}

qint64 NextDailyNumber(const QString& transactionType, const QDate& date)
{
    return NumberAfter(db::scalar(conn(),
        QStringLiteral("SELECT max(VchNo) FROM Voucher WHERE TransactionType = ? AND Date = ? AND ") + kNumberInBound,
        {transactionType, storedDate(date)}));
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

// The part of its series a trading voucher is numbered in: under "TypeWise"
// the vouchers of its purchase or sale type, under "Separate" (the sale
// types) those of the sale types of its InputTaxCredit; none otherwise.
TradingPart tradingPartOf(const QString& scheme, const QStringList& types, qint64 tradingTypeId)
{
    if (types.size() != 1 || (scheme != kTypeWise && scheme != kSeparate))
        return {};
    const QString& type = types.first();
    const bool sale = type == QLatin1String("Sale") || type == QLatin1String("Sale Return");
    const bool purchase = type == QLatin1String("Purchase") || type == QLatin1String("Purchase Return");
    if (scheme == kSeparate)
        return sale ? TradingPart{QStringLiteral("SaleTypeID"), tradingTypeId, true} : TradingPart{};
    if (sale)
        return {QStringLiteral("SaleTypeID"), tradingTypeId, false};
    if (purchase)
        return {QStringLiteral("PurchaseTypeID"), tradingTypeId, false};
    return {};
}

} // namespace

double TakeNumber(const QString& scheme, const QStringList& transactionTypes, const QDate& date, double number,
    qint64 voucherId, qint64 tradingTypeId)
{
    requireStoredNumber(number);
    if (transactionTypes.isEmpty())
        return number;
    const TradingPart part = tradingPartOf(scheme, transactionTypes, tradingTypeId);
    if (scheme != kAutomatic && scheme != kDaily && scheme != kManual && part.column.isEmpty())
        return number;
    // Joins the caller's transaction: what is read here cannot change before
    // the caller writes.
    db::Transaction tx(conn());
    const QDate on = scheme == kDaily ? date : QDate();
    double taken = number;
    if (number == 0)
        taken = double(seriesNext(transactionTypes, on, part));
    else if (seriesHas(transactionTypes, on, number, voucherId, part)) {
        if (scheme == kManual || voucherId != 0)
            throw DuplicateVoucherNumber(number);
        taken = double(seriesNext(transactionTypes, on, part));
    }
    tx.commit();
    return taken;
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

QString WarningText(const QString& column, const QString& present, const QString& desired)
{
    const QString type = desired == kNotRequired ? GetTransactionTypeText(column) : column;
    return QStringList{QStringLiteral("This action will disturb your existing voucher numbering. "),
        QStringLiteral("Voucher Type:  ") + type, QStringLiteral("Present Voucher Numbering: ") + present,
        QStringLiteral("Desired Voucher Numbering:  ") + desired,
        QStringLiteral("The changes applied will be irreversible"), QStringLiteral("Do you wish to continue")}
        .join(QLatin1Char('\r'));
}

namespace {

// Renumbers the stored vouchers of one type, a series of its own, by the
// column's scheme.
void renumberType(const QString& column, const QString& type, const QString& scheme)
{
    const bool trading = IsTradingColumn(column);
    if (scheme == kAutomatic) {
        numberSeries(QStringLiteral("SELECT VoucherID FROM Voucher WHERE TransactionType = ? ORDER BY Date, VoucherID"),
            {type}, trading);
    } else if (scheme == kDaily) {
        QList<QVariant> dates;
        {
            QSqlQuery q = db::exec(conn(),
                QStringLiteral("SELECT DISTINCT Date FROM Voucher WHERE TransactionType = ? ORDER BY Date"), {type});
            while (q.next())
                dates << q.value(0);
        }
        for (const QVariant& d : dates) {
            if (d.isNull())
                numberSeries(QStringLiteral("SELECT VoucherID FROM Voucher WHERE TransactionType = ? AND Date IS NULL "
                                            "ORDER BY VoucherID"),
                    {type}, trading);
            else
                numberSeries(QStringLiteral("SELECT VoucherID FROM Voucher WHERE TransactionType = ? AND Date = ? "
                                            "ORDER BY VoucherID"),
                    {type, d}, trading);
        }
    } else if (scheme == kSeparate) {
        for (const char* credit : {"Y", "N"})
            numberSeries(QStringLiteral("SELECT VoucherID FROM Voucher WHERE TransactionType = ? AND SaleTypeID IN "
                                        "(SELECT SaleTypeID FROM SaleType WHERE InputTaxCredit = ?) "
                                        "ORDER BY Date, VoucherID"),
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
            numberSeries(sale ? QStringLiteral("SELECT VoucherID FROM Voucher WHERE TransactionType = ? AND SaleTypeID = ? "
                                               "ORDER BY Date, VoucherID")
                              : QStringLiteral("SELECT VoucherID FROM Voucher WHERE TransactionType = ? AND "
                                               "PurchaseTypeID = ? ORDER BY Date, VoucherID"),
                {type, id}, trading);
    } else if (scheme == kNotRequired) {
        QSqlQuery q = db::exec(conn(), QStringLiteral("UPDATE Voucher SET VchNo = 0 WHERE TransactionType = ?"), {type});
        const bool any = q.numRowsAffected() > 0;
        q = QSqlQuery();
        // The item lines are reached only when the type has a voucher.
        if (trading && any)
            db::exec(conn(), QStringLiteral("UPDATE [Transaction] SET VchNo = 0 WHERE TransactionType = ?"), {type});
    }
    // A receipt's 'HP Charges' voucher carries the receipt's number.
    if (type == QLatin1String("Installment Receipt"))
        db::exec(conn(), QStringLiteral("UPDATE Voucher SET VchNo = (SELECT r.VchNo FROM Voucher r WHERE r.VoucherID = "
                                        "Voucher.PurchaseTypeID) WHERE TransactionType = 'HP Charges' AND PurchaseTypeID IN "
                                        "(SELECT VoucherID FROM Voucher WHERE TransactionType = 'Installment Receipt')"));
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

// True when the stored numbers of the type cannot stand under the scheme: a
// voucher without a number, or one number twice within a series of the
// scheme (the expense vouchers raised together from one receipt's grid,
// one case on one date, share theirs). Schemes that number nothing, or
// number by a tax credit, never break.
bool numbersBreak(const QString& column, const QString& type, const QString& scheme)
{
    QString series;
    if (scheme == kDaily)
        series = QStringLiteral("Date, ");
    else if (scheme == kTypeWise)
        series = column == QLatin1String("Sale") || column == QLatin1String("SaleReturn")
            ? QStringLiteral("SaleTypeID, ")
            : QStringLiteral("PurchaseTypeID, ");
    else if (scheme != kAutomatic && scheme != kManual)
        return false;
    if (db::scalar(conn(),
            QStringLiteral("SELECT 1 FROM Voucher WHERE TransactionType = ? AND IFNULL(VchNo, 0) = 0 LIMIT 1"), {type})
            .isValid())
        return true;
    const QString count = type == QLatin1String("Expense Voucher")
        ? QStringLiteral("count(DISTINCT IFNULL(CaseID, '') || '|' || IFNULL(Date, ''))")
        : QStringLiteral("count(*)");
    return db::scalar(conn(),
        QStringLiteral("SELECT 1 FROM Voucher WHERE TransactionType = ? GROUP BY %1VchNo HAVING %2 > 1 LIMIT 1")
            .arg(series, count),
        {type})
        .isValid();
}

} // namespace

void Renumber(const QString& column, const QString& scheme)
{
    checkColumn(column, false);
    db::Transaction tx(conn());
    // Every type of the column: left as they were, a change from "Daily"
    // would leave the others with one number on every day.
    for (const QString& type : typesOfColumn(column))
        renumberType(column, type, scheme);
    tx.commit();
}

void StoreScheme(const QString& column, const QString& scheme, bool renumber)
{
    checkColumn(column, false);
    db::Transaction tx(conn());
    if (renumber)
        Renumber(column, scheme);
    // A scheme that asks for no renumbering ("Manual"), or one the clerk
    // declined, still never stands over numbers it cannot hold (one number
    // on several days after "Daily", none after "Not Required"): such a
    // type is numbered by the scheme, "Manual" as "Automatic" would.
    for (const QString& type : typesOfColumn(column))
        if (numbersBreak(column, type, scheme))
            renumberType(column, type, scheme == kManual ? kAutomatic : scheme);
    QSqlQuery q = db::exec(conn(), QStringLiteral("UPDATE VoucherNumbering SET \"%1\" = ?").arg(column), {scheme});
    const bool stored = q.numRowsAffected() > 0;
    q = QSqlQuery();
    if (!stored)
        throw db::SqlError(3021, QStringLiteral("No current record."));
    tx.commit();
}

} // namespace numbering
