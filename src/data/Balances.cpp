/*
 * Reads account balances from the company database and gives single fields of a voucher or account
 * by column name. A balance comes from one SELECT over Account with a correlated sum of Tran lines
 * for each side, and balanceRule turns the four columns into one figure. Single accounts are read
 * afresh at every call, while balances of a set go through setBalances, which keeps what it read
 * for as long as a BalancesScope lives on the calling thread. Field lookups first match the wanted
 * name against a fixed column list, because a column name has to stand in the SQL text itself.
 */
#include "data/Balances.h"

#include "data/BalanceRule.h"
#include "data/FigureSupport.h"
#include "platform/Database.h"

#include <QSqlQuery>
#include <QStringList>

using figures::Box;

namespace {

using figures::Range;

// The balance of one account, read straight from the database even while a BalancesScope lives.
// The placeholders of the date stand in the select list, before the one of the WHERE clause, so
// the date values must come before the account: date, date, id for UpTo, and the id alone for All.
Figure balance(qint64 accountId, Range range, const QDate& date)
{
    return figures::trapped(Box::Standard, [&]() -> Figure {
        QSqlQuery q = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT ") + figures::balanceColumns(range)
                + QStringLiteral(" FROM Account a WHERE a.AccountID = ?"),
            figures::balanceValues(range, figures::sqlDate(date)) + QVariantList{accountId});
        // An account that does not exist is an error inside the trap, not a balance of zero.
        if (!q.next())
            figures::throwNoCurrentRecord();
        return figures::balanceRule(q.value(0), q.value(1), q.value(2), q.value(3));
    });
}

// The set's statement: the columns after each account's key.
QString setStatement(const AccountSet& accounts, const QString& columns = {})
{
    // The alias `a` is required: the sums in the balance columns and the set's condition refer to
    // the account row by it.
    QString sql = accounts.with + QStringLiteral("SELECT a.AccountID") + columns + QStringLiteral(" FROM Account a");
    // A set without a condition takes in the whole Account table; setBalances relies on this when
    // it reads every account with an empty set.
    if (!accounts.condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + accounts.condition;
    return sql;
}

// The set's balances as its statement reads them.
QList<figures::AccountBalance> readBalances(Range range, const QDate& date, const AccountSet& accounts)
{
    const QString sql = setStatement(accounts, QStringLiteral(", ") + figures::balanceColumns(range));
    // The WITH clause comes first in the text, then the balance columns, then the condition.
    QSqlQuery q = db::exec(db::CompanyDatabase, sql,
        accounts.withValues + figures::balanceValues(range, figures::sqlDate(date)) + accounts.values);
    // Read to the end first: a failing account shows its box with no read of
    // the file left open.
    struct Read {
        qint64 id;
        QVariant opBal, dc, debits, credits;
    };
    QList<Read> rows;
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1), q.value(2), q.value(3), q.value(4)});
    q.finish();
    QList<figures::AccountBalance> result;
    result.reserve(rows.size());
    // Each row has its own trap, so an account with a Null side gives an empty figure and the rows
    // after it are still worked out.
    for (const Read& r : rows)
        result.append({r.id, figures::trapped(Box::Standard, [&] {
            return figures::balanceRule(r.opBal, r.dc, r.debits, r.credits);
        })});
    return result;
}

// The accounts of the set, in the order its statement reads them.
QList<qint64> setAccounts(const AccountSet& accounts)
{
    QList<qint64> ids;
    QSqlQuery q = db::exec(db::CompanyDatabase, setStatement(accounts), accounts.withValues + accounts.values);
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

// What the scopes of this thread keep.
struct Kept {
    // Scopes nest: what is kept goes only when this count returns to zero, not when an inner scope
    // ends.
    int scopes = 0;
    int everyAccount = 0; // scopes that read every account at once
    QHash<QString, QList<figures::AccountBalance>> sets; // by range, date and set
    QHash<QString, QHash<qint64, Figure>> every;         // by range and date
};
// One per thread, so no lock is needed; a scope must end on the thread that began it, or the
// counts of both threads go wrong.
thread_local Kept kept;

QString rangeKey(Range range, const QDate& date)
{
    // The date is left out for Range::All, where it has no effect, so that calls differing only in
    // an unused date share one entry.
    return QString::number(int(range)) + QLatin1Char('|') + (range == Range::All ? QString() : figures::sqlDate(date));
}

// The key under which a set's balances are kept. It must hold everything that shapes the statement
// or its values: two sets with the same key are given the same balances.
QString setKey(Range range, const QDate& date, const AccountSet& accounts)
{
    QString key = rangeKey(range, date) + QChar(0x1f) + accounts.with + QChar(0x1f) + accounts.condition;
    // The type goes in beside the text, so that the number 1 and the text "1", which SQL may
    // compare differently, give different keys.
    for (const QVariantList* values : {&accounts.withValues, &accounts.values})
        for (const QVariant& v : *values)
            key += QChar(0x1f) + QString::number(v.typeId()) + QLatin1Char(':') + v.toString();
    return key;
}

// The set's balances by account, for callers that look accounts up; the order of the statement is
// lost here.
QHash<qint64, Figure> balances(Range range, const QDate& date, const AccountSet& accounts)
{
    const QList<figures::AccountBalance> set = figures::setBalances(range, date, accounts);
    QHash<qint64, Figure> result;
    result.reserve(set.size());
    for (const figures::AccountBalance& b : set)
        result.insert(b.id, b.balance);
    return result;
}

// The sum of one side's lines with both end dates included; a `from` later than `to` matches no
// line. The opening balance plays no part.
Figure between(qint64 accountId, const QString& side, const QDate& from, const QDate& to)
{
    return figures::trapped(Box::StandardInformation, [&]() -> Figure {
        return figures::numberSum(QStringLiteral("Amount"),
            QStringLiteral("FROM Tran WHERE AccountID = ? AND DC = ? AND Date BETWEEN ? AND ?"),
            {accountId, side, figures::sqlDate(from), figures::sqlDate(to)});
    });
}

// The columns the single-value lookups accept.
const QStringList& voucherColumns()
{
    static const QStringList c = QStringLiteral(
        "VoucherID TransactionType VchNo Date AccountID AccountName LongNarration SessionID SessionName "
        "CaseNo AccountID1 AccountName1 NoOfInstallments InterestRate IRR ContingencyRate CostOfVehicle "
        "InitialHire Disbursment HireCharges FileCharges ServiceTax Advance FOS InsurancePrepaid "
        "ContingencyDeposit AgreedValue OverdueHireMoney OverdueLedger InstallmentDueDate ExpiryDate "
        "InstallmentFirst InstallmentRest HireChargesFirst HireChargesRest FOSFirst FOSRest GName1 "
        "GAddress1 GCity1 GOccupation1 GPhone1 GMobile1 GName2 GAddress2 GCity2 GOccupation2 GPhone2 "
        "GMobile2 ArticleID ArticleName NewArticle RemindClearanceDate ClearanceDate Make Model EngineNo "
        "ChasisNo KeyNo VehicleNo DealerName Endorsed RemindEndorsedDate EndorsedDate RCPosition Distt "
        "Parked RemindReposessionDate ReposessionDate RemindReleaseDate ReleaseDate InsuranceCompany "
        "AgentName RemindRenewalDate RenewalDate InsuranceCoverNote PolicyNo InsuranceAmount Premium "
        "PermitNo RemindValidUpto PermitValidUpto Nature Route RemindFitnessPassedUpto FitnessPassedUpto "
        "RemindRoadTaxPaidUpto RoadTaxPaidUpto AccidentDate ClaimReceivedOn IncludeDP GraceDays "
        "CalculationMethod ChequeNo DealerAddress BillNo BillDate ProductValue LoanAmount DuePayment TempNo "
        "Insurance ProcessingFees SteepniFees RC Coating AlloyWheels ExtendedWarranty Total AdvanceEMI "
        "SecurityDeposits SecurityChequeNo Bank AdvanceReceipt SlipNo Closed ClosedOn ActualBalance "
        "ActualDC CaseBalance CaseDC BalanceInstallments DifferenceAmt DifferenceDC CaseID GRRRNo "
        "TotalAmount ItemsAmount BillSundryAmount PurchaseBillNo PurchaseBillDate DescriptionOfItems "
        "PurchaseTypeID InstallmentID InstallmentNo PenalCharges BounceCharges CollectionCharges "
        "BIAInterest ProcessName TransactionAccountID TransactionAccountName Qty FormIssuableAmount "
        "FormReceivableAmount ItemName UnitName TotalQty Transport Station PaymentTerms Freight "
        "FormVat36No Attachment1 Attachment2 Attachment3 Attachment4 CashDetails1 CashDetails2 "
        "CashDetails3 ValueOfGoods NotionalVatPercentage NotionalVatAmount SaleTypeID ChequeDate BankName "
        "ON1 ON2 ON3 ON4 ON5 ON6 ON7 OT1 OT2 OT3 OT4 OD1 OD2 OM1 OM2 OM3 OM4 OM5 "
        "Age Occupation FatherName ResiAddress ResiPhone ResiMobile BusiAddress BusiPhone BusiMobile "
        "TeleOffice PO PoliceStn RailwayStn MaritalStatus Dependents Language BusinessExp FullName")
                                     .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return c;
}

const QStringList& accountColumns()
{
    static const QStringList c = QStringLiteral(
        "AccountID AccountName PrintName AccountsGroupID AccountsGroupName OpBal DC Address Address2 City "
        "State Phone CSTNo ITPAN TINNo Tag TDSCategoryID TDSCategoryName PayeeID PayeeName AnnualDR "
        "HalfYearlyDR")
                                     .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return c;
}

// Finds the wanted name without regard to case or outer spaces and returns the list's own
// spelling, so " opbal " gives "OpBal". Only text from the list can therefore reach the SQL of
// lookup; a name not in it gives an empty string.
QString checkedColumn(const QStringList& allowed, const QString& column)
{
    const QString wanted = column.trimmed();
    for (const QString& c : allowed)
        if (c.compare(wanted, Qt::CaseInsensitive) == 0)
            return c;
    return {};
}

// Reads one field of the row with the given key. Table and key names go into the SQL text as they
// are, so they must be fixed texts of the program, as they are in both callers.
QVariant lookup(const QString& table, const QString& key, const QString& column, qint64 id)
{
    // An empty column is how checkedColumn reports an unknown name; it is refused before any SQL
    // is built.
    if (column.isEmpty())
        throw db::SqlError(3265, QStringLiteral("Item not found in this collection."));
    const QVariant v = db::scalar(db::CompanyDatabase,
        QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"%3\" = ?").arg(column, table, key), {id});
    // A Null field is given as an empty string, so a caller cannot tell it from a field holding
    // empty text.
    if (!v.isValid() || v.isNull())
        return QString();
    return v;
}

} // namespace

namespace figures {

namespace {
// The subselect that sums one side of the account row `a`. paise_total is not a function SQLite
// has built in, so the connection that runs the statement must provide it.
QString sideSum(Range range, const char* dc, const QString& date = QStringLiteral("?"))
{
    // With a date condition a line whose Date is Null is left out, since comparing Null is never
    // true; Range::All counts it.
    const QString where = QStringLiteral("FROM Tran WHERE AccountID = a.AccountID AND DC = '%1'%2")
                              .arg(QLatin1String(dc),
                                  range == Range::UpTo       ? QStringLiteral(" AND Date <= ") + date
                                      : range == Range::Before ? QStringLiteral(" AND Date < ") + date
                                                               : QString());
    // The sum, added in whole paise (exact at every amount the books accept,
    // whatever the number and order of the lines), with what a line holds
    // beyond its whole paise added beside them, so a line of a fraction of a
    // paisa keeps it; 0 for no line and Null for lines without amounts.
    return QStringLiteral("(SELECT paise_total(Amount) %1)").arg(where);
}
} // namespace

QString balanceColumns(Range range)
{
    return QStringLiteral("a.OpBal, a.DC, ") + sideSum(range, "D") + QStringLiteral(", ") + sideSum(range, "C");
}

QString balanceColumnsAt(Range range, const QString& dateExpression)
{
    return QStringLiteral("a.OpBal, a.DC, ") + sideSum(range, "D", dateExpression) + QStringLiteral(", ")
        + sideSum(range, "C", dateExpression);
}

// Two dates because balanceColumns writes one placeholder for the debits and one for the credits;
// balanceColumnsAt with a column expression needs none.
QVariantList balanceValues(Range range, const QString& sqlDate)
{
    if (range == Range::All)
        return {};
    return {sqlDate, sqlDate};
}

// A positive result is a debit balance and a negative one a credit balance. With debits 50 and
// credits 30, an opening of 100 on side D gives 100 + 20 = 120, and on side C it gives 20 - 100 =
// -80.
Figure balanceRule(const QVariant& opBal, const QVariant& dc, const QVariant& debits, const QVariant& credits)
{
    // The opening balance is left out of this test on purpose of the rule: a Null there makes the
    // result Null instead of an error.
    if (debits.isNull() || credits.isNull() || dc.isNull())
        throwInvalidUseOfNull();
    const Figure opening = Figure::fromVariant(opBal);
    // The sides come as exact sums of whole paise: one subtraction and one
    // addition keep the balance within far less than half a paisa of the
    // exact figure at every amount the books accept.
    const Figure net = debits.toDouble() - credits.toDouble();
    if (dc.toString() == QLatin1String("D"))
        return opening + net;
    return net - opening;
}

// Outside a scope each call reads the database. Within one, the first call for a key reads and
// later calls get the same list, so lines changed meanwhile do not show in it. A failed account is
// kept as an empty figure and its box is not shown again for that key; a statement that throws
// leaves nothing kept.
QList<AccountBalance> setBalances(Range range, const QDate& date, const AccountSet& accounts)
{
    if (kept.scopes == 0)
        return readBalances(range, date, accounts);
    const QString key = setKey(range, date, accounts);
    if (const auto it = kept.sets.constFind(key); it != kept.sets.constEnd())
        return *it;
    QList<AccountBalance> set;
    // One pass over all accounts serves every set of the same range and date; each further set
    // then costs only a read of its account ids.
    if (kept.everyAccount > 0) {
        const QString all = rangeKey(range, date);
        auto every = kept.every.find(all);
        if (every == kept.every.end()) {
            QHash<qint64, Figure> read;
            for (const AccountBalance& b : readBalances(range, date, {}))
                read.insert(b.id, b.balance);
            every = kept.every.insert(all, read);
        }
        // The ids come from the set's own statement, which keeps its order; an id missing from the
        // full pass gets an empty figure.
        for (const qint64 id : setAccounts(accounts))
            set.append({id, every->value(id, Figure::empty())});
    } else {
        set = readBalances(range, date, accounts);
    }
    kept.sets.insert(key, set);
    return set;
}

} // namespace figures

BalancesScope::BalancesScope(Read read) : m_everyAccount(read == Read::EveryAccount)
{
    ++kept.scopes;
    kept.everyAccount += m_everyAccount ? 1 : 0;
}

BalancesScope::~BalancesScope()
{
    kept.everyAccount -= m_everyAccount ? 1 : 0;
    // The last scope to end drops everything, so the next scope starts from the database again.
    if (--kept.scopes == 0) {
        kept.sets.clear();
        kept.every.clear();
    }
}

Figure GetAccountBalance(qint64 accountId)
{
    return balance(accountId, Range::All, {});
}

Figure GetAccountBalanceAsOn(qint64 accountId, const QDate& date)
{
    return balance(accountId, Range::UpTo, date);
}

// Lines dated on `date` itself are left out, so this balance joins the sums between `date` and a
// later day without counting a line twice.
Figure GetAccountBalanceBefore(qint64 accountId, const QDate& date)
{
    return balance(accountId, Range::Before, date);
}

QHash<qint64, Figure> GetAccountBalancesAsOn(const QDate& date, const AccountSet& accounts)
{
    return balances(Range::UpTo, date, accounts);
}

QHash<qint64, Figure> GetAccountBalancesBefore(const QDate& date, const AccountSet& accounts)
{
    return balances(Range::Before, date, accounts);
}

Figure GetAccountDebitsBetween(qint64 accountId, const QDate& from, const QDate& to)
{
    return between(accountId, QStringLiteral("D"), from, to);
}

Figure GetAccountCreditsBetween(qint64 accountId, const QDate& from, const QDate& to)
{
    return between(accountId, QStringLiteral("C"), from, to);
}

QString VoucherLookupColumn(const QString& column)
{
    return checkedColumn(voucherColumns(), column);
}

QString AccountLookupColumn(const QString& column)
{
    return checkedColumn(accountColumns(), column);
}

QVariant GetVoucherField(qint64 voucherId, const QString& column)
{
    return lookup(QStringLiteral("Voucher"), QStringLiteral("VoucherID"), VoucherLookupColumn(column), voucherId);
}

QVariant GetAccountField(qint64 accountId, const QString& column)
{
    return lookup(QStringLiteral("Account"), QStringLiteral("AccountID"), AccountLookupColumn(column), accountId);
}
