/*
 * Works out a salesman's commission on the installment receipts of a period and keeps it as a
 * "Salesman Bill" voucher. The list is built as display text, and the totals, the posting and the
 * stored detail rows are then all derived from that text, so the bill agrees with what was shown.
 * Saving repeats the overlap and ownership checks inside its transaction before it writes the
 * voucher and one [Transaction] row per line. Loading turns those rows back into the same text
 * lines and hands out the loaded state that a later save or delete must present. Printing flattens
 * a bill into rows for the print table of another database.
 */
#include "vouchers/SalesmanBill.h"

#include "data/Balances.h"
#include "data/DbModule.h"
#include "data/Lists.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/DateText.h"
#include "platform/Rounding.h"
#include "reports/AmountInWords.h"
#include "vouchers/NumberText.h"
#include "vouchers/VoucherNumbering.h"
#include "vouchers/VoucherPosting.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <cmath>

namespace salesmanbills {

namespace {

const QString& conn()
{
    return db::CompanyDatabase;
}

// Range tests and writes both bind their dates through this helper, so a compared date has the
// same form as a stored one.
QVariant iso(const QDate& d)
{
    return vouchers::StoredDate(d);
}

// Only the first 10 characters are parsed, so a time part after the date does no harm. Null or
// unreadable text gives an invalid QDate, which callers test with isValid().
QDate dateOf(const QVariant& v)
{
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// An amount cell: rounded to 2 decimals, shown "0.00".
QString amountCell(double value)
{
    return rounding::formatPlain(rounding::roundHalfEven(value, 2), 2);
}

// A stored value shown as it is stored: plain number, empty for Null.
QString storedNumber(const QVariant& v)
{
    if (v.isNull())
        return {};
    const double d = v.toDouble();
    // Whole values print through qint64, so 12.0 becomes "12"; the 1e15 limit keeps the cast well
    // inside the integer's range. Fractions and larger values go to PlainNumber.
    if (d == std::trunc(d) && std::fabs(d) < 1e15)
        return QString::number(static_cast<qint64>(d));
    return vouchers::PlainNumber(d);
}

// A stored date ('yyyy-MM-dd') as the list shows it (dd-MM-yyyy).
QString dateCell(const QVariant& v)
{
    const QString s = v.toString();
    // The text is cut up rather than parsed: "2024-03-05" becomes "05-03-2024". Any other shape
    // takes the slower way through dateOf.
    if (s.size() >= 10 && s.at(4) == QLatin1Char('-') && s.at(7) == QLatin1Char('-'))
        return s.mid(8, 2) + QLatin1Char('-') + s.mid(5, 2) + QLatin1Char('-') + s.left(4);
    return dates::text(dateOf(v));
}

} // namespace

// ON1 of a 'New Case' voucher holds the salesman's account, so an account without any case is not
// offered. Only the SQL text is returned; the caller runs it.
QString SalesmanListSql()
{
    return QStringLiteral("SELECT AccountID, AccountName FROM Account Where AccountID IN "
                          "(Select ON1 From Voucher Where TransactionType = 'New Case') Order By AccountName");
}

// This order is a contract: fromCells() reads it back by index, ListCaptions() names the columns
// in it, and the print rows number their fields by it. A new column has to go into all of them.
QStringList CommissionLine::cells() const
{
    return {receiptId, date, caseNo, partyName, receiptNo, installmentNo, installmentAmt, receiptAmt, hireCharges,
        percent, commission};
}

// QStringList::value() gives an empty string past the end, so a short row yields empty fields
// instead of an out-of-range access.
CommissionLine CommissionLine::fromCells(const QStringList& c)
{
    CommissionLine l;
    l.receiptId = c.value(0);
    l.date = c.value(1);
    l.caseNo = c.value(2);
    l.partyName = c.value(3);
    l.receiptNo = c.value(4);
    l.installmentNo = c.value(5);
    l.installmentAmt = c.value(6);
    l.receiptAmt = c.value(7);
    l.hireCharges = c.value(8);
    l.percent = c.value(9);
    l.commission = c.value(10);
    return l;
}

const QStringList& ListCaptions()
{
    static const QStringList captions{QStringLiteral("VoucherID"), QStringLiteral("Date"), QStringLiteral("Case No."),
        QStringLiteral("Party Name"), QStringLiteral("Rec. No."), QStringLiteral("Ins. No."),
        QStringLiteral("Inst. Amt"), QStringLiteral("Rec. Amt"), QStringLiteral("Hire Charges"), QStringLiteral("%"),
        QStringLiteral("Commission")};
    return captions;
}

// Both queries share one FROM/WHERE text and one set of bound values, so the cases fetched are
// exactly those the receipts refer to. Both period dates are inclusive.
QList<CommissionLine> BuildCommissionList(qint64 salesmanId, const QDate& from, const QDate& to)
{
    // A year of receipts is tens of thousands of lines over a few thousand
    // cases: the figures of each case are read once.
    const QString receipts = QStringLiteral(
        "FROM Receipt WHERE TransactionType IN ('Installment Receipt') AND ON1 = ? AND Date BETWEEN ? AND ?");
    const QVariantList values{salesmanId, iso(from), iso(to)};
    // ON2 of the case voucher is the commission percentage. The zero defaults are what a receipt
    // without a case row ends up with, giving it no hire charges and no commission.
    struct CaseFigures {
        double hireFirst = 0;
        double hireRest = 0;
        double rate = 0;
    };
    QHash<qint64, CaseFigures> cases;
    QSqlQuery c = db::exec(conn(),
        QStringLiteral("SELECT VoucherID, HireChargesFirst, HireChargesRest, ON2 FROM Voucher "
                       "WHERE VoucherID IN (SELECT CaseID %1)")
            .arg(receipts),
        values);
    while (c.next())
        cases.insert(c.value(0).toLongLong(), {c.value(1).toDouble(), c.value(2).toDouble(), c.value(3).toDouble()});

    QSqlQuery q = db::exec(conn(),
        QStringLiteral("SELECT VoucherID, Date, CaseNo, AccountName, VchNo, InstallmentNo, InstallmentAmt, ReceiptAmt, "
                       "CaseID %1 ORDER BY rowid")
            .arg(receipts),
        values);
    QList<CommissionLine> lines;
    while (q.next()) {
        // A case row that is missing has figures of 0.
        const CaseFigures figures = cases.value(q.value(8).toLongLong());
        CommissionLine l;
        l.receiptId = storedNumber(q.value(0));
        l.date = dateCell(q.value(1));
        l.caseNo = q.value(2).toString();
        l.partyName = q.value(3).toString();
        l.receiptNo = storedNumber(q.value(4));
        const double installmentNo = q.value(5).toDouble();
        l.installmentNo = storedNumber(q.value(5));
        const double installmentAmt = q.value(6).toDouble();
        const double receiptAmt = q.value(7).toDouble();
        // The first installment has its own hire charge and the others share one figure. A Null
        // installment number reads as 0 and so takes the figure for the rest.
        const double hire = installmentNo == 1 ? figures.hireFirst : figures.hireRest;
        // Hire charges count in proportion to the part of the installment received: with 200 hire
        // in an installment of 1000, a receipt of 500 carries 100. An installment of 0 would
        // divide by zero, so it carries none.
        const double part = installmentAmt != 0 ? receiptAmt * (hire / installmentAmt) : 0.0;
        l.installmentAmt = amountCell(installmentAmt);
        l.receiptAmt = amountCell(receiptAmt);
        l.hireCharges = amountCell(part);
        l.percent = amountCell(figures.rate);
        // Taken from the unrounded share, not from the hire charges cell. At 80 percent, a share
        // of 66.666... gives 53.33, while the rounded cell 66.67 would give 53.34.
        l.commission = amountCell(figures.rate / 100.0 * part);
        lines.append(std::move(l));
    }
    return lines;
}

// The input is the cell text, so a list just built and one read back from storage are totalled the
// same way. Whole paise keep binary fractions from piling up: three cells of 0.10 make 30 paise,
// then 0.30. An empty list totals zero.
BillTotals UpdateBillTotals(const QList<CommissionLine>& lines)
{
    // The shown values added in whole paise.
    qint64 installmentAmt = 0, receiptAmt = 0, hireCharges = 0, commission = 0;
    for (const CommissionLine& l : lines) {
        installmentAmt += amounts::Paise(vouchers::NumericValue(l.installmentAmt));
        receiptAmt += amounts::Paise(vouchers::NumericValue(l.receiptAmt));
        hireCharges += amounts::Paise(vouchers::NumericValue(l.hireCharges));
        commission += amounts::Paise(vouchers::NumericValue(l.commission));
    }
    BillTotals t;
    t.installmentAmt = double(installmentAmt) / 100.0;
    t.receiptAmt = double(receiptAmt) / 100.0;
    t.hireCharges = double(hireCharges) / 100.0;
    t.commission = double(commission) / 100.0;
    return t;
}

// A balance is positive on the debit side. The sign shows only as the suffix: -250.5 reads "(Bal.
// = Rs. 250.50 Cr.)", and zero counts as Dr.
QString BalanceCaption(double balance)
{
    return QStringLiteral("(Bal. = Rs. ") + rounding::formatGrouped(std::fabs(balance), 2)
        + (amounts::SignOf(balance) >= 0 ? QStringLiteral(" Dr.)") : QStringLiteral(" Cr.)"));
}

ProposedPeriod DefaultBillPeriod(qint64 salesmanId, const QDate& billDate)
{
    ProposedPeriod p;
    // Max over no rows still yields a row holding Null, so a salesman never billed is recognised
    // by isNull() below and not by a missing row.
    const QVariant lastEnd = db::scalar(conn(),
        QStringLiteral("SELECT Max(OD2) FROM Voucher WHERE TransactionType = 'Salesman Bill' AND AccountID = ?"),
        {salesmanId});
    const QVariant firstReceipt = db::scalar(conn(),
        QStringLiteral("SELECT Min(Date) FROM Voucher WHERE TransactionType IN ('Installment Receipt') AND ON1 = ?"),
        {salesmanId});
    const QDate r1 = dateOf(firstReceipt);
    // Billed before: the proposal carries on from the last billed day. With the last period ending
    // 31-03, the earliest bill dated 28-02 and a bill date of 30-04, it runs from 01-04 to 30-04.
    if (!lastEnd.isNull() && dateOf(lastEnd).isValid()) {
        const QDate last = dateOf(lastEnd);
        const QDate first = dateOf(db::scalar(conn(),
            QStringLiteral("SELECT Min(Date) FROM Voucher WHERE TransactionType = 'Salesman Bill' AND AccountID = ?"),
            {salesmanId}));
        p.from = (!first.isValid() || last > first) ? last.addDays(1) : first;
        if (billDate > last)
            p.to = billDate;
        else if (r1.isValid() && !(last > r1))
            p.to = r1;
        else
            p.to = last.addDays(1);
        return p;
    }
    // Never billed: the period starts at the first receipt and ends at the later of the bill date
    // and the last receipt, so no receipt falls outside it. Without receipts, both dates stay as
    // ProposedPeriod initialises them.
    if (r1.isValid())
        p.from = r1;
    const QDate rn = dateOf(db::scalar(conn(),
        QStringLiteral("SELECT Max(Date) FROM Voucher WHERE TransactionType IN ('Installment Receipt') AND ON1 = ?"),
        {salesmanId}));
    if (rn.isValid())
        p.to = billDate > rn ? billDate : rn;
    return p;
}

// Two inclusive ranges overlap when each starts no later than the other ends, which is why "to" is
// bound before "from". A stored 01-04 to 30-04 clashes with a period starting 30-04 but not with
// one starting 01-05. ownVoucherId keeps a bill being changed from clashing with itself; a new
// bill passes 0.
std::optional<StoredPeriod> FindOverlappingBill(qint64 salesmanId, const QDate& from, const QDate& to,
    qint64 ownVoucherId)
{
    QSqlQuery q = db::exec(conn(),
        QStringLiteral("SELECT VoucherID, VchNo, Date, OD1, OD2 FROM Voucher WHERE TransactionType = 'Salesman Bill' "
                       "AND AccountID = ? AND OD1 <= ? AND OD2 >= ? AND VoucherID <> ? ORDER BY VoucherID LIMIT 1"),
        {salesmanId, iso(to), iso(from), ownVoucherId});
    if (!q.next())
        return std::nullopt;
    StoredPeriod b;
    b.voucherId = q.value(0).toLongLong();
    b.vchNo = q.value(1).toDouble();
    b.date = dateOf(q.value(2));
    b.from = dateOf(q.value(3));
    b.to = dateOf(q.value(4));
    return b;
}

QString OverlapMessage(const StoredPeriod& b)
{
    return QStringLiteral("Bill No.:  ") + vouchers::PlainNumber(b.vchNo) + QStringLiteral(" Dated: ")
        + dates::text(b.date) + QLatin1Char('\r') + QStringLiteral("From: ") + dates::text(b.from)
        + QStringLiteral(" To: ") + dates::text(b.to) + QLatin1Char('\r') + QStringLiteral("has been already punched")
        + QLatin1Char('\r') + QStringLiteral("Please select a different date range");
}

// Only a proposal: nothing is reserved here, and a new bill gets its final number from TakeNumber
// when it is saved. The single arg() call fills both %1 markers, so the same bound applies to both
// halves of the union.
qint64 ProposeNextBillNumber()
{
    // The lines carry the number of every bill with lines; the Voucher rows
    // also that of a bill stored without any.
    return numbering::NumberAfter(db::scalar(conn(),
        QStringLiteral("SELECT Max(n) FROM (SELECT Max(VchNo) AS n FROM [Transaction] "
                       "WHERE TransactionType = 'Salesman Bill' AND %1 UNION ALL SELECT Max(VchNo) FROM Voucher "
                       "WHERE TransactionType = 'Salesman Bill' AND %1)")
            .arg(numbering::kNumberInBound)));
}

// Selecting the constant 1 makes a found row a valid value whatever its columns hold. A bill
// already stored finds its own number too, so the answer means "taken by someone else" only for a
// new bill.
bool BillNumberExists(double vchNo)
{
    return db::scalar(conn(),
        QStringLiteral("SELECT 1 FROM Voucher WHERE TransactionType = 'Salesman Bill' AND VchNo = ? LIMIT 1"),
        {vchNo})
        .isValid();
}

// An empty result means the date is accepted. Both limits are inclusive, and a missing row or an
// unreadable limit does not restrict the date on that side.
QString FinancialYearRefusal(const QDate& date)
{
    QSqlQuery q = db::exec(conn(), QStringLiteral("SELECT StartDate, EndDate FROM FinancialYear ORDER BY rowid LIMIT 1"));
    if (!q.next())
        return {};
    const QDate start = dateOf(q.value(0));
    const QDate end = dateOf(q.value(1));
    if ((start.isValid() && date < start) || (end.isValid() && date > end))
        return QStringLiteral("The selected Date does not fall within current Financial Year Limits.")
            + QLatin1Char('\r') + QStringLiteral("Date must be within ") + dates::text(start) + QStringLiteral(" and ")
            + dates::text(end);
    return {};
}

// The reason lets a caller tell a period already billed from a list that no longer fits, without
// reading the message text.
BillRefused::BillRefused(Reason reason, const QString& text)
    : ProgramError(QStringLiteral("SalesmanBill"), text), m_reason(reason)
{
}

QString ForeignLinesMessage()
{
    return QStringLiteral("The list does not hold the receipts of this Salesman and period.") + QLatin1Char('\r')
        + QStringLiteral("Press OK to build it again");
}

namespace {

// True when every line is an installment receipt of the salesman dated
// within the bill's period.
bool linesBelongToBill(const SalesmanBill& bill)
{
    if (bill.lines.isEmpty())
        return true;
    // The receipt ids are read once into a set, so a long list costs one query and not one per
    // line. The test runs one way: every line must be among the receipts, but a receipt left off
    // the list does not fail it.
    QSet<qint64> receipts;
    QSqlQuery q = db::exec(conn(),
        QStringLiteral("SELECT DISTINCT VoucherID FROM Receipt WHERE TransactionType IN ('Installment Receipt') "
                       "AND ON1 = ? AND Date BETWEEN ? AND ?"),
        {bill.salesmanId, iso(bill.from), iso(bill.to)});
    while (q.next())
        receipts.insert(q.value(0).toLongLong());
    for (const CommissionLine& l : bill.lines) {
        const double id = vouchers::NumericValue(l.receiptId);
        // The whole-number test comes before the cast, which would otherwise cut 12.5 down to 12
        // and match a different receipt.
        if (id != std::trunc(id) || !receipts.contains(static_cast<qint64>(id)))
            return false;
    }
    return true;
}

} // namespace

SavedBill SaveSalesmanBill(const SalesmanBill& bill)
{
    const BillTotals totals = UpdateBillTotals(bill.lines);
    vouchers::VoucherHeader header;
    header.transactionType = kSalesmanBill;
    header.date = bill.date;
    header.longNarration = bill.narration;
    // OD1 and OD2 are what the overlap test and the proposed period query later, so they must hold
    // the billed range. TotalAmount is the commission, the amount that is posted.
    header.columns = {
        {QStringLiteral("OD1"), iso(bill.from)},
        {QStringLiteral("OD2"), iso(bill.to)},
        {QStringLiteral("TotalQty"), vouchers::PlainNumber(totals.installmentAmt)},
        {QStringLiteral("ON3"), totals.receiptAmt},
        {QStringLiteral("ON4"), totals.hireCharges},
        {QStringLiteral("TotalAmount"), totals.commission},
        {QStringLiteral("AccountID"), bill.salesmanId},
        {QStringLiteral("AccountName"), bill.salesmanName},
    };

    // Opened before the checks, so that they and the writes belong to one unit of work. Every
    // refusal below throws before commit() is reached.
    db::Transaction tx(conn());
    if (bill.voucherId != 0)
        records::RequireLoaded(bill.loaded, bill.voucherId);
    // What the list was built on may have changed since "&OK": another user
    // may have billed the period, or the window's salesman or dates may no
    // longer be those of the list.
    if (const auto earlier = FindOverlappingBill(bill.salesmanId, bill.from, bill.to, bill.voucherId))
        throw BillRefused(BillRefused::Reason::PeriodBilled, OverlapMessage(*earlier));
    if (!linesBelongToBill(bill))
        throw BillRefused(BillRefused::Reason::ForeignLines, ForeignLinesMessage());

    SavedBill saved;
    saved.vchNo = bill.vchNo;
    // The number returned, not the one proposed, goes into the header, the detail rows and the
    // result, so callers must show saved.vchNo. A changed bill starts from the number it carries.
    if (bill.voucherId == 0)
        saved.vchNo = numbering::TakeNumber(numbering::kAutomatic, {kSalesmanBill}, bill.date, bill.vchNo);
    header.vchNo = saved.vchNo;

    QList<vouchers::PostingLine> lines;
    // With no commission there is nothing to post, yet the voucher and its detail rows are still
    // stored, and the period counts as billed.
    if (!amounts::IsZero(totals.commission)) {
        const double amount = std::fabs(totals.commission);
        // A positive commission credits the salesman and debits the commission account; a negative
        // one swaps the sides, as amounts are stored unsigned. For -50 the salesman gets D 50 and
        // the commission account C 50, so the two lines balance either way.
        const bool positive = amounts::SignOf(totals.commission) > 0;
        vouchers::PostingLine salesman;
        salesman.accountId = bill.salesmanId;
        salesman.accountName = bill.salesmanName;
        salesman.dc = positive ? QStringLiteral("C") : QStringLiteral("D");
        salesman.amount = amount;
        salesman.shortNarration = std::nullopt;
        vouchers::PostingLine commission;
        commission.accountId = kCommissionAccount;
        commission.accountName = GetAccountNameField(kCommissionAccount);
        commission.dc = positive ? QStringLiteral("D") : QStringLiteral("C");
        commission.amount = amount;
        commission.shortNarration = std::nullopt;
        lines = {salesman, commission};
    }

    if (bill.voucherId != 0) {
        saved.voucherId = bill.voucherId;
        // The voucher first: its check finds the bill as loaded, lines and all.
        saved.vchNo = vouchers::RewriteVoucher(bill.loaded, header, lines);
        // The detail rows repeat the bill's date, number and period, so they are dropped and
        // written anew below instead of being patched. Table names cannot be bound as parameters,
        // hence arg().
        for (const QString& table : {QStringLiteral("[Transaction]"), QStringLiteral("BillSundryTransaction")})
            db::exec(conn(), QStringLiteral("DELETE FROM %1 WHERE VoucherID = ?").arg(table), {bill.voucherId});
    } else {
        saved.voucherId = vouchers::PostVoucher(header, lines);
    }

    // The running number goes into ON1, starting at 1, and loading sorts by it, so the lines keep
    // their order. In Voucher and Receipt, ON1 is the salesman instead.
    int position = 0;
    for (const CommissionLine& l : bill.lines) {
        // Columns, placeholders and values must stay in step, and LoadSalesmanBill has to read the
        // same mapping. Date is the bill's date; the receipt's id goes into SaleTypeID and its own
        // date, as shown text, into SaleTypeName.
        db::exec(conn(),
            QStringLiteral("INSERT INTO [Transaction] (VoucherID, Date, VchNo, TransactionType, AccountID, AccountName, "
                           "OD1, OD2, ON1, SaleTypeID, SaleTypeName, OT2, OT3, OT4, ON2, ON3, ON4, ON5, ON6, ON7) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {saved.voucherId, iso(bill.date), saved.vchNo, kSalesmanBill, bill.salesmanId, bill.salesmanName,
                iso(bill.from), iso(bill.to), ++position, qint64(vouchers::NumericValue(l.receiptId)), l.date,
                l.caseNo, l.partyName, vouchers::PlainNumber(vouchers::NumericValue(l.receiptNo)),
                vouchers::NumericValue(l.installmentNo), vouchers::NumericValue(l.installmentAmt),
                vouchers::NumericValue(l.receiptAmt), vouchers::NumericValue(l.hireCharges),
                vouchers::NumericValue(l.percent), vouchers::NumericValue(l.commission)});
    }
    tx.commit();
    return saved;
}

std::optional<SalesmanBill> LoadSalesmanBill(qint64 voucherId)
{
    // The record and its digest of one moment.
    const records::Snapshot moment;
    // The type test makes the id of any other kind of voucher come back as nullopt, just like an
    // id that does not exist.
    QSqlQuery h = db::exec(conn(),
        QStringLiteral("SELECT VoucherID, VchNo, Date, OD1, OD2, LongNarration, AccountID, AccountName FROM Voucher "
                       "WHERE VoucherID = ? AND TransactionType = 'Salesman Bill'"),
        {voucherId});
    if (!h.next())
        return std::nullopt;
    SalesmanBill b;
    b.voucherId = h.value(0).toLongLong();
    // Takes the number and date as the raw stored values, before they are converted. Saving or
    // deleting the bill later checks this state against the database.
    b.loaded = records::LoadedVoucher(b.voucherId, kSalesmanBill, h.value(1), h.value(2));
    b.vchNo = h.value(1).toDouble();
    b.date = dateOf(h.value(2));
    b.from = dateOf(h.value(3));
    b.to = dateOf(h.value(4));
    b.narration = h.value(5).toString();
    b.salesmanId = h.value(6).toLongLong();
    b.salesmanName = h.value(7).toString();
    QSqlQuery q = db::exec(conn(),
        QStringLiteral("SELECT SaleTypeID, SaleTypeName, OT2, OT3, OT4, ON2, ON3, ON4, ON5, ON6, ON7 "
                       "FROM [Transaction] WHERE VoucherID = ? ORDER BY ON1"),
        {voucherId});
    while (q.next()) {
        CommissionLine l;
        l.receiptId = storedNumber(q.value(0));
        // Stored as the text that was shown, so it needs no dateCell() conversion.
        l.date = q.value(1).toString();
        l.caseNo = q.value(2).toString();
        l.partyName = q.value(3).toString();
        l.receiptNo = q.value(4).toString();
        l.installmentNo = storedNumber(q.value(5));
        // Amounts come back in their shortest form, so a cell built as "500.00" reloads as "500".
        // The totals go by the numeric value and do not change.
        l.installmentAmt = storedNumber(q.value(6));
        l.receiptAmt = storedNumber(q.value(7));
        l.hireCharges = storedNumber(q.value(8));
        l.percent = storedNumber(q.value(9));
        l.commission = rounding::formatPlain(q.value(10).toDouble(), 2);
        b.lines.append(l);
    }
    return b;
}

// The loaded state is checked inside the transaction, before anything is removed. The voucher and
// its detail rows go together, or neither does if a step throws before the commit.
void DeleteSalesmanBill(const records::Loaded& loaded)
{
    db::Transaction tx(conn());
    records::RequireLoaded(loaded);
    vouchers::DeleteVoucher(loaded);
    db::exec(conn(), QStringLiteral("DELETE FROM [Transaction] WHERE VoucherID = ?"), {loaded.key});
    tx.commit();
}

// First and Previous look below the current id, Next and Last above it; a current of 0 searches
// all bills. With bills 3, 5 and 8 dated in that order, Previous from 5 gives 3 and Next gives 8.
// Next from 8 finds nothing and returns nullopt, so the caller can stay where it is.
std::optional<qint64> BrowseBill(Browse button, qint64 current)
{
    QString where = QStringLiteral("TransactionType = 'Salesman Bill'");
    QVariantList values;
    if (current != 0) {
        const bool below = button == Browse::First || button == Browse::Previous;
        where += below ? QStringLiteral(" AND VoucherID < ?") : QStringLiteral(" AND VoucherID > ?");
        values.append(current);
    }
    // First and Next take the top row in ascending order, Previous and Last the top row in
    // descending order, so LIMIT 1 serves all four buttons.
    const bool firstRow = button == Browse::First || button == Browse::Next;
    const QString order = firstRow ? QStringLiteral("Date, VchNo, VoucherID")
                                   : QStringLiteral("Date DESC, VchNo DESC, VoucherID DESC");
    const QVariant v = db::scalar(conn(),
        QStringLiteral("SELECT VoucherID FROM Voucher WHERE %1 ORDER BY %2 LIMIT 1").arg(where, order), values);
    if (!v.isValid())
        return std::nullopt;
    return v.toLongLong();
}

QList<printing::Row> SalesmanBillPrintRows(const SalesmanBill& bill)
{
    const BillTotals totals = UpdateBillTotals(bill.lines);
    // Holds what is the same on all printed lines. It is completed before the loop, which copies
    // it for each line, so a field set on it later would not reach the rows.
    printing::Row every;
    // The cash account has no party details to print, so its name and address fields are left
    // unset.
    if (bill.salesmanId != kCashAccount) {
        QSqlQuery a = db::exec(conn(),
            QStringLiteral("SELECT AccountName, CSTNo, Address, Address2, City, State, TINNo, ITPAN, Phone "
                           "FROM Account WHERE AccountID = ?"),
            {bill.salesmanId});
        if (a.next()) {
            // Matched by position to the SELECT list above, not in numeric order: CSTNo goes to
            // T11. A change to one needs the same change in the other.
            const char* columns[] = {"T1", "T11", "T2", "T3", "T4", "T5", "T6", "T7", "T8"};
            for (int i = 0; i < 9; ++i)
                every.set(QString::fromLatin1(columns[i]), a.value(i).toString());
        }
    }
    every.set(QStringLiteral("T10"), vouchers::PlainNumber(bill.vchNo));
    every.set(QStringLiteral("T9"), dates::text(bill.date));
    every.set(QStringLiteral("T31"), dates::text(bill.from) + QStringLiteral(" TO ") + dates::text(bill.to));
    every.set(QStringLiteral("T32"), dates::text(bill.from));
    every.set(QStringLiteral("T33"), dates::text(bill.to));
    every.set(QStringLiteral("T27"), rounding::formatPlain(totals.installmentAmt, 2));
    every.set(QStringLiteral("T28"), rounding::formatPlain(totals.receiptAmt, 2));
    every.set(QStringLiteral("T29"), rounding::formatPlain(totals.hireCharges, 2));
    every.set(QStringLiteral("T30"), rounding::formatPlain(totals.commission, 2));
    every.set(QStringLiteral("M7"), AmountInWords(vouchers::PlainNumber(totals.commission)));
    every.set(QStringLiteral("M10"), bill.narration);
    // Id 0 stands for no salesman, and the balance fields are then not set.
    if (bill.salesmanId != 0) {
        const double balance = GetAccountBalance(bill.salesmanId).value();
        every.set(QStringLiteral("M9"), rounding::formatBalance(balance - totals.commission));
        every.set(QStringLiteral("T35"), rounding::formatPlain(rounding::roundHalfEven(balance, 2), 2));
        every.set(QStringLiteral("N10"), balance);
    }
    printing::readCompanyBlock(printing::CompanyBlockStyle::SalesmanBill).applyTo(every);

    QList<printing::Row> rows;
    int position = 0;
    for (const CommissionLine& l : bill.lines) {
        printing::Row row = every;
        row.set(QStringLiteral("N2"), ++position);
        const QStringList cells = l.cells();
        // Cells 1 to 10 land in T14 to T23, from the date to the commission. Cell 0, the receipt's
        // voucher id, is not printed.
        for (int i = 1; i <= 10; ++i)
            row.set(QStringLiteral("T%1").arg(13 + i), cells.value(i));
        rows.append(row);
    }
    return rows;
}

bool FillSalesmanBillPrinting(const SalesmanBill& bill)
{
    // A bill without lines is turned down before the print table is touched. False also covers a
    // companies database that cannot be opened, so the caller cannot tell the two apart.
    if (bill.lines.isEmpty())
        return false;
    const QList<printing::Row> rows = SalesmanBillPrintRows(bill);
    if (!OpenCompaniesDatabase())
        return false;
    return printing::fill(db::CompaniesDatabase, printing::Table::Printing, rows);
}

} // namespace salesmanbills
