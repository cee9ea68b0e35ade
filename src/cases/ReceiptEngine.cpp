#include "cases/ReceiptEngine.h"

#include "cases/CaseVoucherEntry.h"

#include "cases/CaseRecord.h"
#include "cases/OverdueExpenses.h"
#include "data/Balances.h"
#include "data/CaseFigures.h"
#include "data/DbModule.h"
#include "data/FigureSupport.h"
#include "data/GroupTotals.h"
#include "data/InstallmentSets.h"
#include "data/SchemaUpgrade.h"
#include "platform/Amounts.h"
#include "platform/DateText.h"
#include "platform/Database.h"
#include "platform/Rounding.h"
#include "reports/AmountInWords.h"
#include "reports/PrintingTables.h"
#include "vouchers/NumberText.h"
#include "vouchers/VoucherNumbering.h"
#include "vouchers/VoucherPosting.h"
#include "yearend/CaseAcrossYears.h"
#include "yearend/YearChange.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace receipts {

namespace {

const QString& conn()
{
    return db::CompanyDatabase;
}

QString plain(double value)
{
    return vouchers::PlainNumber(value);
}

double number(const QString& text)
{
    return vouchers::NumericValue(text);
}

// "0.00" of a figure rounded first with the rounding function (halves to even).
QString roundedText(double value)
{
    return rounding::formatPlain(rounding::roundHalfEven(value, 2), 2);
}

QString textOf(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// A stored number as plain text; empty for Null.
QString plainOf(const QVariant& v)
{
    return v.isNull() ? QString() : plain(v.toDouble());
}

QDate storedDate(const QVariant& v)
{
    return QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"));
}

QVariant dateFromLineText(const QString& text)
{
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd-MM-yyyy"));
    return vouchers::StoredDate(dates::inRange(d) ? d : QDate());
}

// A text as written: empty, never Null.
QVariant text(const QString& s)
{
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}

bool accountExists(qint64 accountId)
{
    return db::scalar(conn(), QStringLiteral("SELECT 1 FROM Account WHERE AccountID = ?"), {accountId}).isValid();
}

QString accountName(qint64 accountId)
{
    QSqlQuery q = db::exec(conn(), QStringLiteral("SELECT AccountName FROM Account WHERE AccountID = ?"), {accountId});
    if (!q.next())
        throw db::SqlError(3021, QStringLiteral("No current record."));
    return textOf(q.value(0));
}

// ON1, ON2, ON3 of one installment from its received total.
void writeTotals(qint64 installmentId, double received, const QVariant& hireCharges)
{
    double hirePart = received;
    double capitalPart = 0;
    if (!hireCharges.isNull() && amounts::Compare(received, hireCharges.toDouble()) > 0) {
        hirePart = hireCharges.toDouble();
        capitalPart = received - hirePart;
    }
    db::exec(conn(), QStringLiteral("UPDATE Installments SET ON1 = ?, ON2 = ?, ON3 = ? WHERE InstallmentID = ?"),
        {amounts::Rounded(received), amounts::Rounded(capitalPart), amounts::Rounded(hirePart), installmentId});
}

InstallmentLine storedLine(const QSqlQuery& q, int first, bool plainFigures = false)
{
    const auto figure = [plainFigures](const QVariant& v) {
        return plainFigures ? plainOf(v) : roundedText(v.toDouble());
    };
    InstallmentLine l;
    const QDate d = storedDate(q.value(first));
    l.dueDate = d.isValid() ? d.toString(QStringLiteral("dd-MM-yyyy")) : QString();
    l.installmentNo = plainOf(q.value(first + 1));
    l.installmentId = plainOf(q.value(first + 2));
    l.outstanding = figure(q.value(first + 3));
    l.allocated = figure(q.value(first + 4));
    l.balance = figure(q.value(first + 5));
    l.hireCharges = figure(q.value(first + 6));
    l.ticked = true;
    return l;
}

} // namespace

QString DuplicateCaseNoText(const QString& caseNo)
{
    return QStringLiteral("Case No. %1 is stored for more than one case; the first of them is shown.").arg(caseNo);
}

QString ReceivedMeanwhileText(const QString& installmentNo, const QString& dueDate)
{
    return QStringLiteral("Installment No. %1 due on %2 has been received by another user meanwhile. "
                          "The case is shown again; please adjust the amount again.")
        .arg(installmentNo, dueDate);
}

QString MoreThanOutstandingText(const QString& installmentNo, const QString& dueDate, double outstanding)
{
    return QStringLiteral("Installment No. %1 due on %2 has only %3 outstanding. Please adjust the amount again.")
        .arg(installmentNo, dueDate, rounding::formatPlain(outstanding, 2));
}

// ---------------------------------------------------------------------------
// Case lookup and balances
// ---------------------------------------------------------------------------

std::optional<CaseFound> LookUpCase(const QString& caseNo, qint64 caseId)
{
    QSqlQuery q = db::exec(conn(),
        QStringLiteral("SELECT VoucherID, AccountID, AccountName, ON1, OT1 FROM Voucher "
                       "WHERE TransactionType IN ('New Case','Old Case') AND CaseNo = ? ORDER BY VoucherID"),
        {caseNo});
    std::optional<CaseFound> found;
    int cases = 0;
    while (q.next()) {
        ++cases;
        if (found || (caseId != 0 && q.value(0).toLongLong() != caseId))
            continue;
        CaseFound c;
        c.caseId = q.value(0).toLongLong();
        c.accountId = q.value(1).toLongLong();
        c.accountName = textOf(q.value(2));
        c.salesmanId = q.value(3).isNull() ? 0 : q.value(3).toDouble();
        c.salesmanName = textOf(q.value(4));
        found = c;
    }
    if (found)
        found->casesWithNumber = cases;
    return found;
}

namespace {

// The case balance as the hirer's ledger carries it on the date: the case
// balance less what a case booking its hire charges on its receipts has not
// posted yet.
Figure caseBalanceInLedger(qint64 caseId, const QDate& date, const Figure& caseBalance)
{
    const Figure offLedger = figures::trapped(figures::Box::Standard, [&] {
        return cases::BooksHireChargesAtReceipt(caseId) ? GetCaseValueOffLedgerAsOn(caseId, date) : Figure();
    });
    return caseBalance - offLedger;
}

// What the hirer's other cases running on the date carry in his ledger:
// each of his cases opened by then and not closed by then (a closed case's
// leftover is a due of his like any other), as the ledger carries it.
Figure otherRunningCasesInLedger(qint64 caseId, qint64 accountId, const QDate& date)
{
    return figures::trapped(figures::Box::Standard, [&] {
        QList<qint64> others;
        QSqlQuery q = db::exec(conn(),
            QStringLiteral("SELECT v.VoucherID FROM Voucher v WHERE v.TransactionType IN ('New Case','Old Case') "
                           "AND v.AccountID = ? AND v.VoucherID <> ? AND v.Date <= ? AND NOT ")
                + installmentsets::ClosedBySql(QStringLiteral("v.VoucherID")),
            {accountId, caseId, figures::sqlDate(date), figures::sqlDate(date)});
        while (q.next())
            others << q.value(0).toLongLong();
        q = QSqlQuery();
        Figure carried(0.0);
        for (const qint64 other : others)
            carried += caseBalanceInLedger(other, date, GetCaseBalanceAsOn(other, date));
        return carried;
    });
}

} // namespace

CaseBalances ReadCaseBalances(qint64 caseId, qint64 accountId, const QDate& date)
{
    CaseBalances b;
    b.caseBalance = GetCaseBalanceAsOn(caseId, date);
    b.ledgerBalance = GetAccountBalanceAsOn(accountId, date);
    b.installmentDue = GetCaseOverdueBefore(caseId, date);
    // The dues beyond the case are beyond every case of the hirer still
    // running: another case's installments, due or not, are that case's.
    b.otherCases = otherRunningCasesInLedger(caseId, accountId, date);
    b.ledgerDues = b.ledgerBalance - caseBalanceInLedger(caseId, date, b.caseBalance) - b.otherCases;
    return b;
}

std::optional<CaseVehicle> ReadCaseVehicle(qint64 caseId)
{
    QSqlQuery q = db::exec(conn(),
        QStringLiteral("SELECT KeyNo, EngineNo, ChasisNo, VehicleNo FROM Voucher WHERE VoucherID = ?"), {caseId});
    if (!q.next())
        return std::nullopt;
    return CaseVehicle{textOf(q.value(0)), textOf(q.value(1)), textOf(q.value(2)), textOf(q.value(3))};
}

QString BalanceLine(const QString& label, const Figure& figure)
{
    if (figure.isNull())
        return label;
    const double v = figure.value();
    return label + rounding::formatGrouped(rounding::roundHalfEven(std::fabs(v), 2))
        + (amounts::SignOf(v) >= 0 ? QStringLiteral(" Dr.") : QStringLiteral(" Cr."));
}

// ---------------------------------------------------------------------------
// Split
// ---------------------------------------------------------------------------

Split SplitReceivedAmount(double received, double dues)
{
    Split s;
    if (amounts::SignOf(dues) >= 0) {
        if (amounts::Compare(received, dues) >= 0) {
            s.ledgerPart = rounding::formatPlain(dues, 2);
            s.installmentPart = rounding::formatPlain(received - dues, 2);
        } else {
            s.ledgerPart = rounding::formatPlain(received, 2);
            s.installmentPart = rounding::formatPlain(0, 2);
        }
    } else {
        // An advance on the ledger: nothing goes to the ledger, whatever an
        // earlier split of the entry put there.
        s.ledgerPart = rounding::formatPlain(0, 2);
        s.installmentPart = rounding::formatPlain(received, 2);
    }
    return s;
}

Split MoveToLedgerPart(double received, double ledgerTyped)
{
    double ledger = ledgerTyped;
    if (amounts::SignOf(ledger) < 0)
        ledger = 0;
    if (amounts::Compare(ledger, received) > 0)
        ledger = received;
    // Each part in whole paise, so that the two add up to the amount shown.
    const qint64 ledgerPaise = amounts::Paise(ledger);
    const qint64 installmentPaise = amounts::Paise(received) - ledgerPaise;
    return Split{rounding::formatPlain(double(ledgerPaise) / 100, 2),
        rounding::formatPlain(double(installmentPaise) / 100, 2)};
}

double DuesBeyondCase(qint64 caseId, qint64 accountId, const QDate& date)
{
    return ReadCaseBalances(caseId, accountId, date).ledgerDues.value();
}

// ---------------------------------------------------------------------------
// Installment list and allocation
// ---------------------------------------------------------------------------

QList<InstallmentLine> ListOutstandingInstallments(qint64 caseId, bool fixedDecimals)
{
    QList<InstallmentLine> out;
    QSqlQuery q = db::exec(conn(),
        QStringLiteral("SELECT InstallmentDate, InstallmentNo, InstallmentID, "
                       "IFNULL(InstallmentAmt, 0) - IFNULL(ON1, 0), IFNULL(HireChargesAmt, 0) - IFNULL(ON3, 0) "
                       "FROM Installments WHERE VoucherID = ? ORDER BY InstallmentDate, InstallmentNo, InstallmentID"),
        {caseId});
    while (q.next()) {
        const double due = q.value(3).toDouble();
        // Compared in whole paise: a total received that differs from the
        // installment by a rounding residue leaves nothing due.
        if (amounts::Paise(due) <= 0)
            continue;
        InstallmentLine l;
        const QDate d = storedDate(q.value(0));
        l.dueDate = d.isValid() ? d.toString(QStringLiteral("dd-MM-yyyy")) : QString();
        l.installmentNo = plainOf(q.value(1));
        l.installmentId = plainOf(q.value(2));
        l.outstanding = fixedDecimals ? rounding::formatPlain(due, 2) : plain(due);
        l.hireCharges = plain(q.value(4).toDouble());
        out << l;
    }
    return out;
}

QList<InstallmentLine> StoredReceiptLines(qint64 receiptId, bool plainFigures)
{
    QList<InstallmentLine> out;
    QSqlQuery q = db::exec(conn(),
        QStringLiteral("SELECT InstallmentDate, InstallmentNo, InstallmentID, InstallmentAmt, ReceiptAmt, BalanceAmt, ON2 "
                       "FROM Receipt WHERE VoucherID = ? ORDER BY InstallmentDate, InstallmentNo, InstallmentID"),
        {receiptId});
    while (q.next())
        out << storedLine(q, 0, plainFigures);
    return out;
}

namespace {

void untickAll(QList<InstallmentLine>& lines)
{
    for (InstallmentLine& l : lines)
        l.ticked = false;
}

// Gives one line its share of `amount`: all it owes while the rest covers it,
// otherwise what is left of the amount, written with `text`.
void allocateLine(InstallmentLine& l, double due, double amount, double& allocated, double& remaining,
    QString (*text)(double))
{
    if (amounts::Compare(remaining, due) >= 0) {
        l.allocated = l.outstanding;
        allocated += due;
        remaining -= due;
    } else {
        const double part = amount - allocated;
        l.allocated = text(part);
        allocated += part;
        remaining = 0;
    }
}

} // namespace

bool AllocateOverInstallments(QList<InstallmentLine>& lines, double amount)
{
    if (amounts::IsZero(amount)) {
        untickAll(lines);
        return false;
    }
    double remaining = amount;
    double allocated = 0;
    for (InstallmentLine& l : lines) {
        const double due = number(l.outstanding);
        allocateLine(l, due, amount, allocated, remaining, roundedText);
    }
    for (InstallmentLine& l : lines) {
        const double balance = number(l.outstanding) - number(l.allocated);
        l.balance = plain(balance);
        if (amounts::IsZero(balance) || !amounts::IsZero(number(l.allocated)))
            l.ticked = true;
    }
    return true;
}

bool AllocateOverTickedInstallments(QList<InstallmentLine>& lines, double amount)
{
    if (amounts::IsZero(amount)) {
        untickAll(lines);
        return false;
    }
    double remaining = amount;
    double allocated = 0;
    for (InstallmentLine& l : lines) {
        if (!l.ticked)
            continue;
        const double due = number(l.outstanding);
        allocateLine(l, due, amount, allocated, remaining, plain);
        l.balance = plain(due - number(l.allocated));
    }
    return true;
}

double LineHireCharges(const InstallmentLine& line)
{
    return amounts::Rounded(std::min(number(line.hireCharges), number(line.allocated)));
}

double LineHireCharges(const InstallmentLine& line, double leftToBook)
{
    const double own = LineHireCharges(line);
    if (amounts::Compare(own, leftToBook) <= 0)
        return own;
    return amounts::SignOf(leftToBook) > 0 ? amounts::Rounded(leftToBook) : 0.0;
}

double ReceiptHireCharges(const QList<InstallmentLine>& lines)
{
    double total = 0;
    for (const InstallmentLine& l : lines)
        if (l.ticked)
            total += LineHireCharges(l);
    return amounts::Rounded(total);
}

// ---------------------------------------------------------------------------
// Receipt number, payment mode
// ---------------------------------------------------------------------------

std::optional<qint64> ProposeReceiptNumber()
{
    if (numbering::ReadScheme(kNumberingColumn) != numbering::kAutomatic)
        return std::nullopt;
    return numbering::NextReceiptNumber();
}

bool ReceiptNumberTaken(const QString& numberText, qint64 exceptVoucherId, qint64 caseId)
{
    if (numberText.isEmpty() || numbering::ReadScheme(kNumberingColumn) != numbering::kManual)
        return false;
    return numbering::ReceiptSeriesHas(number(numberText), exceptVoucherId, caseId);
}

bool ReceiptNumberNotRequired()
{
    return numbering::ReadScheme(kNumberingColumn) == numbering::kNotRequired;
}

bool ShowsChequeDetails(qint64 paymentAccountId)
{
    if (paymentAccountId == 0)
        return false;
    const QVariant group = db::scalar(conn(),
        QStringLiteral("SELECT AccountsGroupID FROM Account WHERE AccountID = ?"), {paymentAccountId});
    if (!group.isValid() || group.isNull())
        return false;
    static const QList<qint64> kChequeGroups{12, 28, 99, 100, 16, 17};
    return kChequeGroups.contains(group.toLongLong());
}

QList<std::pair<qint64, QString>> CashAndBankAccounts()
{
    const QList<qint64> groups{11, 12, 28};
    QSqlQuery q = db::exec(conn(),
        GroupTreeWith(groups)
            + QStringLiteral("SELECT AccountID, AccountName FROM Account WHERE AccountsGroupID IN tree "
                             "AND AccountName IS NOT NULL ORDER BY AccountName, AccountID"),
        GroupTreeValues(groups));
    QList<std::pair<qint64, QString>> out;
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(1).toString()});
    return out;
}

// ---------------------------------------------------------------------------
// Save
// ---------------------------------------------------------------------------

ReceiptRefused::ReceiptRefused(const QString& text, ReceiptField field)
    : ProgramError(QStringLiteral("Receipt"), text), m_field(field)
{
}

std::optional<ReceiptRefused> CheckReceipt(const ReceiptEntry& entry)
{
    for (double part : {entry.installmentPart, entry.ledgerPart, entry.overduePart, entry.amountReceived()})
        if (!amounts::IsBookAmount(part))
            return ReceiptRefused(kEnterValidAmount, ReceiptField::Amount);
    // The parts are booked in whole paise: the amount received is their sum
    // as booked.
    const qint64 received =
        amounts::Paise(entry.installmentPart) + amounts::Paise(entry.ledgerPart) + amounts::Paise(entry.overduePart);
    if (received == 0)
        return ReceiptRefused(kEnterReceiptAmount, ReceiptField::Amount);
    if (entry.amountShown && received != amounts::Paise(*entry.amountShown))
        return ReceiptRefused(kPartsDoNotAddUp, ReceiptField::Amount);
    // Every ticked line's figures are plain amounts, and the ticked lines
    // take exactly the installment part, each in whole paise: the voucher
    // credits the party with no installment money that the Receipt rows and
    // the installments' totals do not hold, and the other way round.
    qint64 adjusted = 0;
    for (const InstallmentLine& l : entry.lines) {
        if (!l.ticked)
            continue;
        const std::optional<double> allocated = amounts::ReadAmount(l.allocated);
        if (!allocated || !amounts::ReadAmount(l.outstanding, amounts::Sign::Any)
            || !amounts::ReadAmount(l.balance, amounts::Sign::Any))
            return ReceiptRefused(kEnterValidAmount, ReceiptField::Amount);
        adjusted += amounts::Paise(*allocated);
    }
    if (adjusted != amounts::Paise(entry.installmentPart))
        return ReceiptRefused(kAllocationDoesNotAddUp, ReceiptField::Amount);
    if (entry.caseId == 0)
        return ReceiptRefused(kEnterValidCaseNo, ReceiptField::CaseNo);
    const QVariant caseParty = db::scalar(conn(),
        QStringLiteral("SELECT AccountID FROM Voucher WHERE VoucherID = ? AND CaseNo = ?"), {entry.caseId, entry.caseNo});
    if (!caseParty.isValid())
        return ReceiptRefused(kEnterValidCaseNo, ReceiptField::CaseNo);
    // The money is credited to the case's hirer and pays the case's own
    // installments only: a list or party left from another case is refused,
    // and so is a party box whose name was typed over (no party chosen).
    if (caseParty.toLongLong() != entry.accountId)
        return ReceiptRefused(kPartyNotOfCase, entry.accountId == 0 ? ReceiptField::Party : ReceiptField::CaseNo);
    // The rules of every voucher of a case: dated on or after the case, and
    // none on a closed case.
    const casevouchers::CaseChecked checked =
        casevouchers::CheckCaseRules({0, kInstallmentReceipt, entry.caseId, entry.accountId, entry.date});
    if (checked.broken)
        return ReceiptRefused(checked.broken->text.isEmpty() ? kEnterValidCaseNo : checked.broken->text,
            checked.broken->rule == casevouchers::CaseRule::Date ? ReceiptField::Date : ReceiptField::CaseNo);
    for (const InstallmentLine& l : entry.lines) {
        if (!l.ticked)
            continue;
        if (!db::scalar(conn(), QStringLiteral("SELECT 1 FROM Installments WHERE InstallmentID = ? AND VoucherID = ?"),
                {qint64(number(l.installmentId)), entry.caseId})
                 .isValid())
            return ReceiptRefused(kLinesNotOfCase, ReceiptField::CaseNo);
    }
    if (entry.paymentAccountId == 0 || !accountExists(entry.paymentAccountId))
        return ReceiptRefused(kChooseValidPaymentMode, ReceiptField::PaymentMode);
    // A name typed over the chosen payment mode names no account of it.
    if (!db::scalar(conn(), QStringLiteral("SELECT 1 FROM Account WHERE AccountID = ? AND AccountName = ?"),
            {entry.paymentAccountId, entry.paymentAccountName.trimmed()})
             .isValid())
        return ReceiptRefused(kChooseValidPaymentMode, ReceiptField::PaymentMode);
    // A number that is no whole number from 1 ("12.5", "0.001") goes back to
    // the number box with its own message, under every scheme. (An empty box
    // takes the next number, as on every road.)
    try {
        numbering::TypedNumber(numbering::kVchNoBox, entry.vchNo);
    } catch (const numbering::NumberOutOfRange& e) {
        return ReceiptRefused(e.description(), ReceiptField::VchNo);
    }
    return std::nullopt;
}

namespace {
// The case and party columns that the receipt and its 'HP Charges' voucher
// both carry.
QList<std::pair<QString, QVariant>> receiptCaseColumns(const ReceiptEntry& entry)
{
    return {
        {QStringLiteral("CaseID"), entry.caseId},
        {QStringLiteral("GRRRNo"), text(entry.receiptNo)},
        {QStringLiteral("AccountID"), entry.accountId},
        {QStringLiteral("AccountName"), text(entry.accountName)},
        {QStringLiteral("AccountID1"), entry.paymentAccountId},
        {QStringLiteral("AccountName1"), text(entry.paymentAccountName)},
        {QStringLiteral("CaseNo"), text(entry.caseNo)},
    };
}
// The receipt voucher's header (without its session) and its two lines: the
// party credited and the payment account debited with the amount received.
vouchers::VoucherHeader receiptHeader(const ReceiptEntry& entry)
{
    vouchers::VoucherHeader header;
    header.transactionType = kInstallmentReceipt;
    header.vchNo = numbering::TypedNumber(numbering::kVchNoBox, entry.vchNo);
    header.date = entry.date;
    header.longNarration = entry.longNarration;
    header.columns = receiptCaseColumns(entry);
    header.columns += {
        {QStringLiteral("TotalAmount"), entry.installmentPart},
        {QStringLiteral("ItemsAmount"), entry.ledgerPart},
        {QStringLiteral("BillSundryAmount"), entry.overduePart},
        {QStringLiteral("PurchaseBillNo"), text(entry.chequeNo)},
        {QStringLiteral("PurchaseBillDate"), text(entry.chequeDate)},
        {QStringLiteral("DescriptionOfItems"), text(entry.bankName)},
        {QStringLiteral("ON1"), entry.salesmanId},
        {QStringLiteral("OT1"), text(entry.salesmanName)},
    };
    return header;
}
QList<vouchers::PostingLine> receiptLines(const ReceiptEntry& entry)
{
    // The parts as the header holds them (in whole paise), so that they add
    // up to the lines.
    const double total = amounts::Rounded(entry.amountReceived());
    return {{entry.accountId, entry.accountName, QStringLiteral("C"), total, QString()},
        {entry.paymentAccountId, entry.paymentAccountName, QStringLiteral("D"), total, std::nullopt}};
}
// One Receipt row per ticked line, each followed by its installment's
// running totals. The header, the lines and the rows are written from the
// entry as entryToWrite gives it: its parts and lines already in whole paise.
void writeReceiptRows(const ReceiptEntry& entry, qint64 voucherId, double vchNo, const vouchers::VoucherSession& session)
{
    for (const InstallmentLine& l : entry.lines) {
        if (!l.ticked)
            continue;
        const qint64 installmentId = qint64(number(l.installmentId));
        db::exec(conn(),
            QStringLiteral("INSERT INTO Receipt (VoucherID, CaseID, TransactionType, VchNo, Date, AccountID, "
                           "AccountName, ON1, OT1, CaseNo, SessionID, SessionName, InstallmentID, InstallmentNo, "
                           "InstallmentDate, InstallmentAmt, ReceiptAmt, BalanceAmt, ON2) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {voucherId, entry.caseId, kInstallmentReceipt, vchNo, vouchers::StoredDate(entry.date),
                entry.accountId, text(entry.accountName), entry.salesmanId, text(entry.salesmanName),
                text(entry.caseNo), session.id, session.name, installmentId, number(l.installmentNo),
                dateFromLineText(l.dueDate), number(l.outstanding), number(l.allocated), number(l.balance),
                entry.postHireCharges ? QVariant(LineHireCharges(l)) : QVariant()});
        UpdateInstallmentTotals(installmentId);
    }
}
} // namespace

namespace {
// Each ticked line's installment as it stands now, read inside the save's
// transaction: a line whose "Ins. Balance" is no longer what the installment
// has outstanding (another user received against it after the list was
// shown) is refused; and the lines of one installment together
// never take more than it has outstanding. Outstanding is what the list
// shows: the amount less its received total, compared in whole paise.
std::optional<ReceiptRefused> checkStillOutstanding(const ReceiptEntry& entry)
{
    QList<qint64> order;
    QHash<qint64, double> taken;
    for (const InstallmentLine& l : entry.lines) {
        if (!l.ticked)
            continue;
        const qint64 id = qint64(number(l.installmentId));
        if (!taken.contains(id))
            order << id;
        taken[id] += number(l.allocated);
    }
    for (const qint64 id : std::as_const(order)) {
        QSqlQuery q = db::exec(conn(),
            QStringLiteral("SELECT InstallmentNo, InstallmentDate, IFNULL(InstallmentAmt, 0) - IFNULL(ON1, 0) "
                           "FROM Installments WHERE InstallmentID = ?"),
            {id});
        if (!q.next())
            return ReceiptRefused(kLinesNotOfCase, ReceiptField::CaseNo);
        const QString no = plainOf(q.value(0));
        const QDate due = storedDate(q.value(1));
        const QString dueText = due.isValid() ? due.toString(QStringLiteral("dd-MM-yyyy")) : QString();
        const double outstanding = q.value(2).toDouble();
        q = QSqlQuery();
        for (const InstallmentLine& l : entry.lines)
            if (l.ticked && qint64(number(l.installmentId)) == id
                && amounts::Compare(number(l.outstanding), outstanding) != 0)
                return ReceiptRefused(ReceivedMeanwhileText(no, dueText), ReceiptField::Installments);
        if (amounts::Compare(taken.value(id), outstanding) > 0)
            return ReceiptRefused(MoreThanOutstandingText(no, dueText, outstanding), ReceiptField::Installments);
    }
    return std::nullopt;
}

// An installment is received in one year of a case and its take-over: one
// the case's take-over in the next year has received or charged there is
// not received in this year as well (the change run again could not carry
// this year's receipt into the Old Case), nor is an Old Case's installment
// the year before has received since the take-over (until the change run
// again carries that receipt into it).
std::optional<ReceiptRefused> checkTakenInAnotherYear(const ReceiptEntry& entry)
{
    acrossyears::OtherYears other;
    try {
        other = acrossyears::ofCase(entry.caseId);
    } catch (const acrossyears::NextYearUnreadable& e) {
        return ReceiptRefused(e.text(), ReceiptField::None);
    }
    if (other.nextYear.isEmpty() && other.receivedSince.isEmpty())
        return std::nullopt;
    for (const InstallmentLine& l : entry.lines) {
        if (!l.ticked)
            continue;
        const int no = db::scalar(conn(), QStringLiteral("SELECT InstallmentNo FROM Installments WHERE InstallmentID = ?"),
            {qint64(number(l.installmentId))})
                           .toInt();
        QList<acrossyears::Given> there;
        for (const acrossyears::Given& g : other.nextYear)
            if (g.installmentNo == no && (g.kind == acrossyears::Kind::Receipt || g.kind == acrossyears::Kind::Charge))
                there << g;
        if (!there.isEmpty())
            return ReceiptRefused(acrossyears::TakenInTheNextYearText(no, there), ReceiptField::Installments);
        if (const std::optional<QString> before = acrossyears::receivedInTheYearBefore(other, no))
            return ReceiptRefused(*before, ReceiptField::Installments);
    }
    return std::nullopt;
}

// What a case's 'HP Charges' vouchers have not booked yet of its "Hire
// Charges" (of a running case taken over: of those its balance did not hold),
// whatever their dates (read inside the save's transaction).
double HireChargesLeftToBook(qint64 caseId)
{
    const QVariant left = db::scalar(conn(),
        QStringLiteral("SELECT (CASE WHEN v.TransactionType = 'Old Case' THEN %1 ELSE IFNULL(v.HireCharges, 0) END) "
                       "- (SELECT IFNULL(paise_total(h.TotalAmount), 0.0) FROM Voucher h "
                       "WHERE h.TransactionType = ? AND h.CaseID = v.VoucherID) "
                       "FROM Voucher v WHERE v.VoucherID = ? AND v.TransactionType IN ('New Case','Old Case')")
            .arg(schemaupgrade::OldCaseHireChargesToBookSql()),
        {kHPCharges, caseId});
    return amounts::Rounded(left.toDouble());
}

// The entry as it is written (after CheckReceipt): the parts and each ticked
// line's figures in whole paise (a line's balance what it leaves of the
// installment), the payment mode and the party under their stored names, the
// case's salesman, each ticked line's installment number and due date as
// stored, and each ticked
// line's hire charges not yet booked by the installment's stored receipts
// (whatever the list showed, or when it showed none). Taken from the
// receipts' own hire-charge parts, not from ON3: after a receipt between
// others is deleted, ON3 counts hire charges that no remaining receipt booked.
// A case booking its hire charges at receipt books in all no more than its
// "Hire Charges" (the schedule's rows may add up to a few paise more): the
// line that would take its 'HP Charges' vouchers past it books only what is
// left.
ReceiptEntry entryToWrite(const ReceiptEntry& shown)
{
    ReceiptEntry entry = shown;
    std::optional<double> leftToBook;
    if (cases::BooksHireChargesAtReceipt(entry.caseId))
        leftToBook = HireChargesLeftToBook(entry.caseId);
    entry.installmentPart = amounts::Rounded(entry.installmentPart);
    entry.ledgerPart = amounts::Rounded(entry.ledgerPart);
    entry.overduePart = amounts::Rounded(entry.overduePart);
    entry.paymentAccountName = accountName(entry.paymentAccountId);
    // The party under its own name and the case's salesman, as the books
    // hold them now (CheckReceipt has tied the party to the case).
    entry.accountName = accountName(entry.accountId);
    QSqlQuery salesman = db::exec(conn(), QStringLiteral("SELECT ON1, OT1 FROM Voucher WHERE VoucherID = ?"), {entry.caseId});
    if (salesman.next()) {
        entry.salesmanId = salesman.value(0).isNull() ? 0 : salesman.value(0).toDouble();
        entry.salesmanName = textOf(salesman.value(1));
    }
    salesman = QSqlQuery();
    for (InstallmentLine& l : entry.lines) {
        if (!l.ticked)
            continue;
        // The installment's number and due date as stored, whatever the
        // line's texts say.
        QSqlQuery i = db::exec(conn(),
            QStringLiteral("SELECT InstallmentNo, InstallmentDate FROM Installments WHERE InstallmentID = ?"),
            {qint64(number(l.installmentId))});
        if (i.next()) {
            l.installmentNo = plainOf(i.value(0));
            const QDate due = storedDate(i.value(1));
            l.dueDate = due.isValid() ? due.toString(QStringLiteral("dd-MM-yyyy")) : QString();
        }
        i = QSqlQuery();
        const double outstanding = amounts::Rounded(number(l.outstanding));
        const double allocated = amounts::Rounded(number(l.allocated));
        l.outstanding = plain(outstanding);
        l.allocated = plain(allocated);
        l.balance = plain(amounts::Rounded(outstanding - allocated));
        const QVariant uncovered = db::scalar(conn(),
            QStringLiteral("SELECT IFNULL(HireChargesAmt, 0) - (SELECT IFNULL(paise_total(r.ON2), 0.0) FROM Receipt r "
                           "WHERE r.InstallmentID = i.InstallmentID) FROM Installments i WHERE i.InstallmentID = ?"),
            {qint64(number(l.installmentId))});
        l.hireCharges = plain(std::max(0.0, amounts::Rounded(uncovered.toDouble())));
        if (leftToBook) {
            const double booked = LineHireCharges(l, *leftToBook);
            l.hireCharges = plain(booked);
            *leftToBook = amounts::Rounded(*leftToBook - booked);
        }
    }
    return entry;
}

// A running case taken over books at receipt what its balance is short of
// its installments by (HireChargesLeftToBook), but its schedule splits its
// installments at the effective rate, so their hire-charge parts need not
// add up to that: the receipt that pays its last installment books what is
// left of it (in its 'HP Charges' voucher; no installment is said to carry
// more hire charges than it has). 0 for any other receipt.
double hireChargesLeftAtTheLast(const ReceiptEntry& entry)
{
    const QVariant type =
        db::scalar(conn(), QStringLiteral("SELECT TransactionType FROM Voucher WHERE VoucherID = ?"), {entry.caseId});
    if (type.toString() != QLatin1String("Old Case"))
        return 0;
    double allocated = 0;
    for (const InstallmentLine& l : entry.lines)
        if (l.ticked)
            allocated += number(l.allocated);
    const QVariant outstanding = db::scalar(conn(),
        QStringLiteral("SELECT IFNULL(paise_total(IFNULL(InstallmentAmt, 0) - IFNULL(ON1, 0)), 0.0) FROM Installments WHERE VoucherID = ?"),
        {entry.caseId});
    if (amounts::Compare(outstanding.toDouble(), allocated) > 0)
        return 0;
    const double left = amounts::Rounded(HireChargesLeftToBook(entry.caseId) - ReceiptHireCharges(entry.lines));
    return amounts::Compare(left, 0) > 0 ? left : 0;
}

// The expense vouchers the receipt's grid raised for it: those of the
// entry's that are its case's and await their receipt.
QList<qint64> chargesOfReceipt(const ReceiptEntry& entry)
{
    return cases::ChargesAwaitingReceipt(entry.caseId, entry.chargeVoucherIds);
}
} // namespace

SavedReceipt SaveReceipt(const ReceiptEntry& shown)
{
    using vouchers::PostingLine;
    db::Transaction tx(conn());
    if (auto refusal = CheckReceipt(shown))
        throw *refusal;
    const ReceiptEntry entry = entryToWrite(shown);
    if (auto refusal = checkStillOutstanding(entry))
        throw *refusal;
    if (auto refusal = checkTakenInAnotherYear(entry))
        throw *refusal;

    SavedReceipt saved;
    // A case entered in the normal variant has had its whole hire charges
    // credited by its opening entries; only a case entered in the
    // receipt-based variant books them as they are received (whatever the
    // option says now), from whichever window, each row recording the part it
    // booked.
    const bool receiptBased = cases::BooksHireChargesAtReceipt(entry.caseId);
    if (receiptBased)
        saved.hireCharges = amounts::Rounded(ReceiptHireCharges(entry.lines) + hireChargesLeftAtTheLast(entry));
    ReceiptEntry rows = entry;
    rows.postHireCharges = entry.postHireCharges || receiptBased;
    // The hire-charges account is tested before anything is written.
    QString hireChargesName;
    if (!amounts::IsZero(saved.hireCharges))
        hireChargesName = accountName(kHireChargesAccount);

    const auto session = vouchers::VoucherSession::current();

    vouchers::VoucherHeader header = receiptHeader(entry);
    header.session = session;
    // The number, in the receipts' series; the expense vouchers its grid
    // raised hold it for it already (an emptied box takes theirs).
    const QList<qint64> charges = chargesOfReceipt(entry);
    if (header.vchNo == 0 && !charges.isEmpty())
        header.vchNo = db::scalar(conn(), QStringLiteral("SELECT VchNo FROM Voucher WHERE VoucherID = ?"), {charges.first()})
                           .toDouble();
    vouchers::PostedVoucher posted;
    try {
        header.vchNo = numbering::TakeReceiptNumber(entry.date, header.vchNo, charges);
        header.numberTaken = true;
        posted = vouchers::PostNumberedVoucher({}, header, receiptLines(entry));
    } catch (const numbering::DuplicateVoucherNumber&) {
        throw ReceiptRefused(kVchNoExists, ReceiptField::VchNo);
    }
    saved.voucherId = posted.voucherId;
    saved.vchNo = posted.vchNo;
    for (qint64 id : charges)
        db::exec(conn(), QStringLiteral("UPDATE Voucher SET VchNo = ?, PurchaseTypeID = ? WHERE VoucherID = ?"),
            {saved.vchNo, saved.voucherId, id});

    writeReceiptRows(rows, saved.voucherId, saved.vchNo, session);

    if (!amounts::IsZero(saved.hireCharges)) {
        vouchers::VoucherHeader hp;
        hp.transactionType = kHPCharges;
        hp.vchNo = saved.vchNo;
        hp.date = entry.date;
        hp.session = session;
        hp.columns = receiptCaseColumns(entry);
        hp.columns += {
            {QStringLiteral("TotalAmount"), saved.hireCharges},
            {QStringLiteral("PurchaseTypeID"), saved.voucherId},
        };
        PostingLine partyDebit{entry.accountId, entry.accountName, QStringLiteral("D"), saved.hireCharges, std::nullopt};
        PostingLine hireCredit{kHireChargesAccount, hireChargesName, QStringLiteral("C"), saved.hireCharges, std::nullopt};
        saved.hpChargesId = vouchers::PostVoucher(hp, {partyDebit, hireCredit});
    }
    if (entry.postHireCharges || saved.hpChargesId != 0)
        db::exec(conn(), QStringLiteral("UPDATE Voucher SET PurchaseTypeID = ? WHERE VoucherID = ?"),
            {saved.hpChargesId, saved.voucherId});
    tx.commit();
    return saved;
}

void UpdateInstallmentTotals(qint64 installmentId)
{
    const QVariant received =
        db::scalar(conn(), QStringLiteral("SELECT SUM(ReceiptAmt) FROM Receipt WHERE InstallmentID = ?"), {installmentId});
    if (!received.isValid() || received.isNull() || amounts::IsZero(received.toDouble()))
        return;
    QSqlQuery q = db::exec(conn(), QStringLiteral("SELECT HireChargesAmt FROM Installments WHERE InstallmentID = ?"),
        {installmentId});
    if (!q.next())
        return;
    const QVariant hireCharges = q.value(0);
    q = QSqlQuery();
    writeTotals(installmentId, received.toDouble(), hireCharges);
}

void RecomputeCaseInstallmentTotals(qint64 caseId)
{
    QSqlQuery q = db::exec(conn(),
        QStringLiteral("SELECT i.InstallmentID, i.HireChargesAmt, "
                       "(SELECT IFNULL(paise_total(r.ReceiptAmt), 0.0) FROM Receipt r WHERE r.CaseID = i.VoucherID "
                       "AND r.InstallmentID = i.InstallmentID) "
                       "FROM Installments i WHERE i.VoucherID = ?"),
        {caseId});
    struct Row {
        qint64 id;
        QVariant hire;
        double received;
    };
    QList<Row> rows;
    while (q.next())
        rows << Row{q.value(0).toLongLong(), q.value(1), q.value(2).toDouble()};
    q = QSqlQuery();
    for (const Row& r : rows)
        writeTotals(r.id, r.received, r.hire);
}

// ---------------------------------------------------------------------------
// Stored receipt
// ---------------------------------------------------------------------------

std::optional<StoredReceipt> LoadReceipt(qint64 voucherId)
{
    // The record and its digest of one moment.
    const records::Snapshot moment;
    QSqlQuery q = db::exec(conn(),
        QStringLiteral("SELECT VoucherID, TransactionType, VchNo, Date, LongNarration, AccountID, AccountName, "
                       "AccountID1, CaseID, CaseNo, TotalAmount, ItemsAmount, BillSundryAmount, PurchaseBillNo, "
                       "PurchaseBillDate, DescriptionOfItems, GRRRNo, ON1, OT1, PurchaseTypeID, AccountName1 "
                       "FROM Voucher WHERE VoucherID = ?"),
        {voucherId});
    if (!q.next())
        return std::nullopt;
    StoredReceipt r;
    r.voucherId = q.value(0).toLongLong();
    r.loaded = records::LoadedVoucher(r.voucherId, q.value(1), q.value(2), q.value(3));
    r.transactionType = textOf(q.value(1));
    r.vchNo = plainOf(q.value(2));
    r.date = storedDate(q.value(3));
    r.longNarration = textOf(q.value(4));
    r.accountId = q.value(5).toLongLong();
    r.accountName = textOf(q.value(6));
    r.paymentAccountId = q.value(7).toLongLong();
    r.caseId = q.value(8).toLongLong();
    r.caseNo = textOf(q.value(9));
    r.receiptAmount = plain(q.value(10).toDouble() + q.value(11).toDouble());
    r.installmentPart = plainOf(q.value(10));
    r.ledgerPart = plainOf(q.value(11));
    r.overduePart = plainOf(q.value(12));
    r.chequeNo = textOf(q.value(13));
    r.chequeDate = textOf(q.value(14));
    r.bankName = textOf(q.value(15));
    r.receiptNo = textOf(q.value(16));
    r.salesmanId = plainOf(q.value(17));
    r.salesmanName = textOf(q.value(18));
    if (!q.value(19).isNull() && q.value(19).toDouble() != 0)
        r.hpChargesId = plain(q.value(19).toDouble());
    r.paymentAccountName = textOf(q.value(20));
    q = QSqlQuery();
    r.lines = StoredReceiptLines(voucherId);
    return r;
}

void DeleteReceipt(const records::Loaded& receipt, qint64 linkedId, qint64 caseId)
{
    const qint64 receiptId = receipt.key;
    yearchange::sayWhenNextYearCarried(yearchange::NoticeAt::Delete);
    db::Transaction tx(conn());
    records::RequireLoaded(receipt);
    const QVariant storedCase =
        db::scalar(conn(), QStringLiteral("SELECT CaseID FROM Voucher WHERE VoucherID = ?"), {receiptId});
    if (storedCase.isValid() && !storedCase.isNull() && storedCase.toLongLong() != 0)
        caseId = storedCase.toLongLong();
    // A delete is a write: a receipt of a closed case stays, as its save would.
    if (const std::optional<QDate> closed = casevouchers::ClosedOn(caseId))
        throw ReceiptRefused(casevouchers::AlreadyClosedText(*closed), ReceiptField::CaseNo);
    // The receipt's 'HP Charges' vouchers: any that points back at it, and
    // the one the window loaded or the receipt links to when it points at no
    // other receipt; never a voucher of another type.
    QList<qint64> linked;
    QSqlQuery q = db::exec(conn(),
        QStringLiteral("SELECT VoucherID FROM Voucher WHERE TransactionType = ? AND (PurchaseTypeID = ? "
                       "OR IFNULL(PurchaseTypeID, 0) = 0 AND (VoucherID = ? "
                       "OR VoucherID = (SELECT PurchaseTypeID FROM Voucher WHERE VoucherID = ?)))"),
        {kHPCharges, receiptId, linkedId, receiptId});
    while (q.next())
        linked << q.value(0).toLongLong();
    q = QSqlQuery();
    db::exec(conn(), QStringLiteral("DELETE FROM Tran WHERE VoucherID = ?"), {receiptId});
    db::exec(conn(), QStringLiteral("DELETE FROM Voucher WHERE VoucherID = ?"), {receiptId});
    db::exec(conn(), QStringLiteral("DELETE FROM Receipt WHERE VoucherID = ?"), {receiptId});
    for (const qint64 id : linked) {
        db::exec(conn(), QStringLiteral("DELETE FROM Voucher WHERE VoucherID = ?"), {id});
        db::exec(conn(), QStringLiteral("DELETE FROM Tran WHERE VoucherID = ?"), {id});
    }
    // The charges raised with it stay, holding the number it had in the
    // receipts' series, as for a receipt never saved.
    db::exec(conn(),
        QStringLiteral("UPDATE Voucher SET PurchaseTypeID = ? WHERE TransactionType = 'Expense Voucher' AND "
                       "PurchaseTypeID = ?"),
        {numbering::kAwaitingReceipt, receiptId});
    RecomputeCaseInstallmentTotals(caseId);
    tx.commit();
}

// ---------------------------------------------------------------------------
// Printed receipt
// ---------------------------------------------------------------------------

namespace {
// The amounts the receipt prints: a stored receipt's as its voucher holds
// them (the installment, ledger and overdue parts of its header, whatever
// the window's boxes show), the amount received their sum in whole paise;
// an entry not stored yet prints the parts shown, and their sum where no
// amount received was shown.
ReceiptPrint withFiguresToPrint(const ReceiptPrint& shown)
{
    ReceiptPrint p = shown;
    if (p.voucherId != 0) {
        QSqlQuery q = db::exec(conn(),
            QStringLiteral("SELECT IFNULL(TotalAmount, 0), IFNULL(ItemsAmount, 0), IFNULL(BillSundryAmount, 0) "
                           "FROM Voucher WHERE VoucherID = ?"),
            {p.voucherId});
        if (q.next()) {
            p.installmentPart = plain(amounts::Rounded(q.value(0).toDouble()));
            p.ledgerPart = plain(amounts::Rounded(q.value(1).toDouble()));
            p.overduePart = plain(amounts::Rounded(q.value(2).toDouble()));
            p.receiptAmount.clear();
        }
    }
    if (p.receiptAmount.trimmed().isEmpty()) {
        const qint64 paise = amounts::Paise(number(p.installmentPart)) + amounts::Paise(number(p.ledgerPart))
            + amounts::Paise(number(p.overduePart));
        p.receiptAmount = plain(double(paise) / 100.0);
    }
    return p;
}

// The columns only the wider row carries; the amounts replace T7-T9 and the
// words M1 of the narrow row.
QList<std::pair<QString, QVariant>> WideReceiptCells(const ReceiptPrint& p)
{
    const double installment = number(p.installmentPart);
    const double ledger = number(p.ledgerPart);
    const double overdue = number(p.overduePart);
    const double total =
        double(amounts::Paise(installment) + amounts::Paise(ledger) + amounts::Paise(overdue)) / 100.0;
    const auto fixed = [](double v) { return rounding::formatPlain(v, 2); };
    QList<std::pair<QString, QVariant>> cells{
        {QStringLiteral("T7"), fixed(total)},
        {QStringLiteral("T8"), fixed(installment)},
        {QStringLiteral("T9"), fixed(ledger)},
        {QStringLiteral("T10"), fixed(overdue)},
        {QStringLiteral("N2"), total},
        {QStringLiteral("N3"), installment},
        {QStringLiteral("N4"), ledger},
        {QStringLiteral("N5"), overdue},
        {QStringLiteral("N6"), double(amounts::Paise(ledger) + amounts::Paise(overdue)) / 100.0},
        {QStringLiteral("M1"), AmountInWords(plain(total))},
    };
    QString paid;
    bool nextFound = false;
    for (const InstallmentLine& l : p.lines) {
        if (l.ticked) {
            paid += l.installmentNo + QStringLiteral(", ");
        } else if (!nextFound) {
            nextFound = true;
            cells.append({QStringLiteral("T18"), l.dueDate});
            cells.append({QStringLiteral("T20"), l.outstanding});
        }
    }
    cells.append({QStringLiteral("M2"), paid});
    QSqlQuery q = db::exec(conn(),
        QStringLiteral("SELECT Address, Address2, City, State, Phone, CSTNo, ITPAN FROM Account WHERE AccountID = ?"),
        {p.accountId});
    const bool found = q.next();
    for (int i = 0; i < 7; ++i)
        cells.append({QStringLiteral("T%1").arg(21 + i), found ? q.value(i) : QVariant()});
    return cells;
}
} // namespace

QList<std::pair<QString, QVariant>> ReceiptPrintingCells(const ReceiptPrint& shown)
{
    const ReceiptPrint p = withFiguresToPrint(shown);
    QList<std::pair<QString, QVariant>> cells{
        {QStringLiteral("T1"), p.date.toString(QStringLiteral("dd-MM-yyyy"))},
        {QStringLiteral("T2"), p.vchNo},
        {QStringLiteral("T3"), p.receiptNo},
        {QStringLiteral("T4"), p.caseNo},
        {QStringLiteral("T5"), p.accountName},
        {QStringLiteral("T6"), p.paymentAccountName},
        {QStringLiteral("T7"), p.receiptAmount},
        {QStringLiteral("T8"), p.installmentPart},
        {QStringLiteral("T9"), p.ledgerPart},
        {QStringLiteral("N2"), number(p.receiptAmount)},
        {QStringLiteral("N3"), number(p.installmentPart)},
        {QStringLiteral("N4"), number(p.ledgerPart)},
        {QStringLiteral("M1"), AmountInWords(p.receiptAmount)},
    };
    // The case's vehicle; a case that is not there leaves the cells empty.
    QSqlQuery q = db::exec(conn(),
        QStringLiteral("SELECT EngineNo, ChasisNo, KeyNo, VehicleNo, Make, Model, OT1, Disbursment FROM Voucher "
                       "WHERE VoucherID = ?"),
        {p.caseId});
    const bool found = q.next();
    for (int i = 0; i < 6; ++i)
        cells.append({QStringLiteral("T%1").arg(11 + i), found ? q.value(i) : QVariant()});
    if (p.wide) {
        cells.append({QStringLiteral("T17"), found ? q.value(6) : QVariant()});
        cells.append({QStringLiteral("T19"), found && !q.value(7).isNull() ? QVariant(plain(q.value(7).toDouble())) : QVariant()});
    }
    q = QSqlQuery();
    if (p.wide) {
        // The wider cells replace the narrow ones of the same column.
        for (const auto& wideCell : WideReceiptCells(p)) {
            auto it = std::find_if(cells.begin(), cells.end(),
                [&](const auto& c) { return c.first == wideCell.first; });
            if (it != cells.end())
                it->second = wideCell.second;
            else
                cells.append(wideCell);
        }
    }
    const printing::CompanyBlock block = printing::readCompanyBlock();
    for (const auto& [column, value] : block.columns)
        cells.append({column, value});
    return cells;
}

bool FillReceiptPrintingRow(const ReceiptPrint& print)
{
    printing::Row row;
    for (const auto& [column, value] : ReceiptPrintingCells(print))
        row.set(column, value);
    if (!OpenCompaniesDatabase())
        return false;
    printing::fill(db::CompaniesDatabase, printing::Table::Printing, {row});
    return true;
}

bool AskToPrintReceipt()
{
    const QVariant v =
        db::scalar(conn(), QStringLiteral("SELECT AskForBillPrinting FROM Options ORDER BY rowid LIMIT 1"));
    return v.isValid() && v.toString().toUpper() == QLatin1String("Y");
}

} // namespace receipts
