#include "reports/cases/CaseReports.h"

#include "data/Balances.h"
#include "data/CaseFigures.h"
#include "data/FigureSupport.h"
#include "data/InstallmentSets.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/DateText.h"
#include "platform/Rounding.h"
#include "reports/accounts/Ledger.h"

#include <QMap>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace casereports {

namespace {

const QString kDr = QStringLiteral(" Dr.");
const QString kCr = QStringLiteral(" Cr.");

// Removes the binary noise of a sum of amounts of a few decimals, so that a
// balance of exactly nothing is not shown as a credit.
double clean(double v)
{
    const double r = std::round(v * 1e6) / 1e6;
    return r == 0 ? 0.0 : r;
}

Figure cleaned(const Figure& f)
{
    return f.isAmount() ? Figure(clean(f.value())) : f;
}

// "0.00" of an amount; empty for Null.
QString plain(const Figure& f)
{
    return f.isNull() ? QString() : rounding::formatPlain(f.value());
}

QString plain(const QVariant& v)
{
    return plain(Figure::fromVariant(v));
}

QString dayMonthYear(const QVariant& stored)
{
    return dates::text(figures::dateFromSql(stored));
}

// A stored number as the list shows it, unformatted ("3", "12.5").
QString asStored(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? ledger::PlainNumber(d) : v.toString();
}

// The numeric value of a cell for a number column of Printing: Null for an
// empty cell.
QVariant cellValue(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(printing::cellNumber(text));
}

QString sqlDate(const QDate& d)
{
    return figures::sqlDate(d);
}

} // namespace

double LeadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    int end = 0;
    if (end < t.size() && (t[end] == QLatin1Char('-') || t[end] == QLatin1Char('+')))
        ++end;
    bool digits = false;
    while (end < t.size() && t[end].isDigit() && t[end].unicode() < 128) {
        ++end;
        digits = true;
    }
    if (end < t.size() && t[end] == QLatin1Char('.')) {
        ++end;
        while (end < t.size() && t[end].isDigit() && t[end].unicode() < 128) {
            ++end;
            digits = true;
        }
    }
    if (!digits)
        return 0;
    return t.left(end).toDouble();
}

std::optional<FoundCase> FindCase(const QString& caseNo)
{
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT VoucherID, AccountID, AccountName, Disbursment, AdvanceReceipt, CaseNo, Date, "
                       "AgreedValue FROM Voucher WHERE TransactionType IN ('New Case','Old Case') AND CaseNo = ? "
                       "ORDER BY rowid LIMIT 1"),
        {caseNo});
    if (!q.next())
        return std::nullopt;
    FoundCase c;
    c.voucherId = q.value(0).toLongLong();
    c.accountId = q.value(1).toLongLong();
    c.accountName = q.value(2).toString();
    const Figure invested = Figure::fromVariant(q.value(3)) - Figure::fromVariant(q.value(4));
    c.investedPayment = invested.isNull() ? QString() : ledger::PlainNumber(invested.value());
    c.caseNo = q.value(5).toString();
    c.date = dayMonthYear(q.value(6));
    c.disbursment = plain(q.value(3));
    c.agreedValue = plain(q.value(7));
    return c;
}

// ---- Case ledger ----------------------------------------------------------

CaseLedger BuildCaseLedger(qint64 caseId, const QDate& from, const QDate& to)
{
    CaseLedger l;
    l.builtFor.caseId = caseId;
    l.builtFor.from = from;
    l.builtFor.to = to;

    // The opening could not be read: its box has been shown, it counts as 0.
    Figure opening = GetCaseOverdueBefore(caseId, from);
    if (opening.isEmpty())
        opening = 0.0;
    Figure dr = 0.0;
    Figure cr = 0.0;
    QString side = kDr;

    auto balanceCell = [&]() -> QString {
        const Figure b = cleaned(dr - cr);
        if (b.isNull())
            return {};
        side = amounts::SignOf(b.value()) >= 0 ? kDr : kCr;
        return rounding::formatPlain(rounding::roundHalfEven(std::fabs(b.value()), 2)) + side;
    };

    CaseLedgerRow openingRow;
    openingRow.date = dates::text(from);
    openingRow.type = QStringLiteral("Op. Bal.");
    if (opening.isNull())
        dr = Figure::null();
    else if (amounts::SignOf(opening.value()) >= 0)
        dr = rounding::roundHalfEven(std::fabs(opening.value()), 2);
    else
        cr = rounding::roundHalfEven(std::fabs(opening.value()), 2);
    openingRow.balance = balanceCell();
    l.rows.append(openingRow);

    // The dues and the receipts, merged as "FromDate, T1, N1" orders them.
    struct Entry {
        QString isoDate;
        QVariant date;
        bool receipt = false;
        QVariant number;
        QVariant amount;
    };
    QList<Entry> entries;
    QSqlQuery dues = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT InstallmentDate, InstallmentNo, InstallmentAmt FROM Installments WHERE VoucherID = ? "
                       "AND InstallmentDate BETWEEN ? AND ? ORDER BY InstallmentDate, InstallmentNo, InstallmentID"),
        {caseId, sqlDate(from), sqlDate(to)});
    while (dues.next())
        entries.append({dues.value(0).toString(), dues.value(0), false, dues.value(1), dues.value(2)});
    QSqlQuery receipts = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT Date, VchNo, TotalAmount FROM Voucher WHERE TransactionType = 'Installment Receipt' "
                       "AND CaseID = ? AND Date BETWEEN ? AND ? ORDER BY Date, VchNo, VoucherID"),
        {caseId, sqlDate(from), sqlDate(to)});
    while (receipts.next())
        entries.append({receipts.value(0).toString(), receipts.value(0), true, receipts.value(1), receipts.value(2)});
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.isoDate != b.isoDate)
            return a.isoDate < b.isoDate;
        if (a.receipt != b.receipt)
            return !a.receipt;
        const bool an = a.number.isNull(), bn = b.number.isNull();
        if (an || bn)
            return an && !bn;
        return a.number.toDouble() < b.number.toDouble();
    });

    for (const Entry& e : entries) {
        CaseLedgerRow row;
        row.date = dayMonthYear(e.date);
        row.type = e.receipt ? QStringLiteral("Receipt") : QStringLiteral("Due");
        row.number = asStored(e.number);
        const Figure amount = Figure::fromVariant(e.amount);
        (e.receipt ? row.credit : row.debit) = plain(amount);
        Figure& total = e.receipt ? cr : dr;
        total = cleaned(total + amount);
        row.balance = balanceCell();
        l.rows.append(row);
    }

    l.totalDr = plain(dr);
    l.totalCr = plain(cr);
    const Figure b = cleaned(dr - cr);
    l.balance = b.isNull() ? QString() : rounding::formatPlain(std::fabs(b.value())) + side;
    return l;
}

printing::PrintJob CaseLedgerPrint(const CaseLedger& l)
{
    printing::PrintJob job;
    if (l.rows.isEmpty())
        return job;
    job.setHeading(QStringLiteral("Case No. = ") + l.builtFor.caseNo + QStringLiteral(" Party: ") + l.builtFor.accountName,
        QStringLiteral("  From : ") + dates::text(l.builtFor.from) + QStringLiteral(" To ") + dates::text(l.builtFor.to));
    job.setCompanyBlock(printing::readCompanyBlock());
    job.setEveryRow(QStringLiteral("T8"), l.totalDr);
    job.setEveryRow(QStringLiteral("T9"), l.totalCr);
    job.setEveryRow(QStringLiteral("T10"), l.balance);
    job.setEveryRow(QStringLiteral("T11"), QStringLiteral("Cl. Bal.: ") + l.balance);
    for (const CaseLedgerRow& r : l.rows) {
        job.addRow()
            .set(QStringLiteral("T1"), r.date)
            .set(QStringLiteral("T2"), r.type)
            .set(QStringLiteral("T3"), r.number)
            .set(QStringLiteral("T4"), r.debit)
            .set(QStringLiteral("T5"), r.credit)
            .set(QStringLiteral("T7"), r.balance);
    }
    return job;
}

// ---- Case statement -------------------------------------------------------

CaseStatement BuildCaseStatement(qint64 accountId, const QDate& from, const QDate& to)
{
    CaseStatement s;
    s.builtFor.accountId = accountId;
    s.builtFor.from = from;
    s.builtFor.to = to;
    const Figure opening = GetAccountBalanceBefore(accountId, from);
    // The detail cells of each posting are taken as the reader hands it over,
    // so the postings are never held all at once.
    ledger::PostingReader reader;
    s.lines.append(QStringList(kStatementColumns));
    const ledger::Ledger l = ledger::BuildLedger(opening, reader, accountId, from, to,
        ledger::LedgerWindowOptions(), [&s](const ledger::LedgerPosting& p) {
            QStringList cells(kStatementColumns);
            cells[1] = p.tranType;
            // A posting whose voucher row is gone keeps its detail cells empty.
            if (p.hasVoucher) {
                cells[3] = p.longNarration;
                if (p.tranType == QLatin1String("Installment Receipt")) {
                    cells[4] = p.grrrNo;
                    cells[5] = p.purchaseBillNo;
                    cells[6] = p.purchaseBillDate;
                } else {
                    cells[4] = p.vchNo;
                    if (p.tranType == QLatin1String("Expense Voucher")) {
                        cells[7] = plain(p.penalCharges);
                        cells[8] = plain(p.bounceCharges);
                        cells[9] = plain(p.collectionCharges);
                        cells[10] = plain(p.biaInterest);
                    }
                }
            }
            s.lines.append(std::move(cells));
        });

    // The ledger's first line is the opening line, then one per posting.
    for (qsizetype i = 0; i < l.lines.size(); ++i) {
        const ledger::LedgerLine& line = l.lines.at(i);
        QStringList& cells = s.lines[i];
        cells[0] = line.date;
        cells[11] = line.debit;
        cells[12] = line.credit;
        cells[13] = line.balance;
        if (line.opening)
            cells[3] = QStringLiteral("Opening Balance");
        else
            cells[2] = line.voucherId;
    }
    s.totalDr = l.totalDrText;
    s.totalCr = l.totalCrText;
    s.balance = l.balanceText;
    return s;
}

printing::PrintJob CaseStatementPrint(const CaseStatement& s)
{
    printing::PrintJob job;
    if (s.lines.isEmpty())
        return job;
    job.setHeading(QStringLiteral("Case Statement of ") + s.builtFor.accountName + QStringLiteral(" From "),
        dates::text(s.builtFor.from) + QStringLiteral(" To ") + dates::text(s.builtFor.to));
    job.setCompanyBlock(printing::readCompanyBlock());
    job.setEveryRow(QStringLiteral("T21"), s.totalDr);
    job.setEveryRow(QStringLiteral("T22"), s.totalCr);
    job.setEveryRow(QStringLiteral("T23"), s.balance);
    job.setEveryRow(QStringLiteral("T24"), s.balance);
    // The columns T3 to T13 by position, found once for all the lines.
    int textColumns[kStatementColumns] = {};
    for (int c = 3; c <= 13; ++c)
        textColumns[c] = printing::position(QStringLiteral("T%1").arg(c));
    for (const QStringList& cells : s.lines) {
        printing::Row& row = job.addRow();
        row.set(QStringLiteral("T1"), cells.at(0))
            .set(QStringLiteral("T2"), cells.at(1))
            .set(QStringLiteral("N1"), printing::cellNumber(cells.at(2)));
        for (int c = 3; c <= 13; ++c)
            row.setAt(textColumns[c], cells.at(c));
    }
    return job;
}

// ---- Case report ----------------------------------------------------------

QHash<qint64, InstallmentTotals> ReadInstallmentTotals(qint64 caseId)
{
    QHash<qint64, InstallmentTotals> out;
    // What each InstallmentID adds to the arrears of the installments after
    // it: its amount and charges less what was paid on it. Charges and
    // payments may name an id that is no installment of the case; they count
    // all the same, as the arrears figure counts them.
    QMap<qint64, Figure> owed;

    QSqlQuery inst = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT InstallmentID, InstallmentAmt FROM Installments WHERE VoucherID = ?"), {caseId});
    while (inst.next()) {
        const qint64 id = inst.value(0).toLongLong();
        out.insert(id, {});
        owed[id] += Figure::fromVariant(inst.value(1));
    }
    const QString nullSum = QStringLiteral("CASE WHEN COUNT(*) > COUNT(%1) THEN NULL ELSE TOTAL(%1) END");
    // The expense vouchers' charges and the receipt vouchers' own ledger part,
    // by installment, in one statement.
    QSqlQuery vouchers = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT TransactionType, InstallmentID, %1, %2, %3, %4, %5, %6 FROM Voucher "
                       "WHERE CaseID = ? AND TransactionType IN ('Expense Voucher', 'Installment Receipt') "
                       "AND InstallmentID IS NOT NULL GROUP BY TransactionType, InstallmentID")
            .arg(nullSum.arg(QStringLiteral("PenalCharges")), nullSum.arg(QStringLiteral("BounceCharges")),
                nullSum.arg(QStringLiteral("CollectionCharges")), nullSum.arg(QStringLiteral("BIAInterest")),
                nullSum.arg(QStringLiteral("PenalCharges + BounceCharges + CollectionCharges + BIAInterest")),
                nullSum.arg(QStringLiteral("ItemsAmount"))),
        {caseId});
    while (vouchers.next()) {
        const qint64 id = vouchers.value(1).toLongLong();
        if (vouchers.value(0).toString() == QLatin1String("Installment Receipt")) {
            owed[id] -= Figure::fromVariant(vouchers.value(7));
            continue;
        }
        owed[id] += Figure::fromVariant(vouchers.value(6));
        const auto it = out.find(id);
        if (it == out.end())
            continue;
        it->penal = Figure::fromVariant(vouchers.value(2));
        it->bounce = Figure::fromVariant(vouchers.value(3));
        it->collection = Figure::fromVariant(vouchers.value(4));
        it->bia = Figure::fromVariant(vouchers.value(5));
    }

    // The receipt rows in stored order: what each installment received and
    // its references.
    QSqlQuery receipts = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT r.InstallmentID, r.ReceiptAmt, r.Date, v.GRRRNo FROM Receipt r LEFT JOIN Voucher v "
                       "ON v.VoucherID = r.VoucherID WHERE r.CaseID = ? AND r.InstallmentID IS NOT NULL "
                       "ORDER BY r.rowid"),
        {caseId});
    while (receipts.next()) {
        const qint64 id = receipts.value(0).toLongLong();
        const Figure amount = Figure::fromVariant(receipts.value(1));
        owed[id] -= amount;
        const auto it = out.find(id);
        if (it == out.end())
            continue;
        it->received += amount;
        it->refs += installmentsets::ReceiptRefEntry(receipts.value(2), receipts.value(3));
    }

    // The arrears before each installment: everything owed on lower ids.
    Figure running = 0.0;
    for (auto it = owed.cbegin(); it != owed.cend(); ++it) {
        const auto found = out.find(it.key());
        if (found != out.end())
            found->arrearsBefore = cleaned(running);
        running += it.value();
    }
    return out;
}

CaseReport BuildCaseReport(qint64 caseId, const QDate& from, const QDate& to)
{
    CaseReport r;
    r.builtFor.caseId = caseId;
    r.builtFor.from = from;
    r.builtFor.to = to;
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT InstallmentID, InstallmentNo, InstallmentDate, InstallmentAmt, CapitalAmt, HireChargesAmt "
                       "FROM Installments WHERE VoucherID = ? AND InstallmentDate BETWEEN ? AND ? "
                       "ORDER BY InstallmentDate, InstallmentID"),
        {caseId, sqlDate(from), sqlDate(to)});
    Figure dr = 0.0;
    Figure cr = 0.0;
    QHash<qint64, InstallmentTotals> totals;
    bool read = false;
    while (q.next()) {
        if (!read) {
            totals = ReadInstallmentTotals(caseId);
            read = true;
        }
        const qint64 id = q.value(0).toLongLong();
        const InstallmentTotals t = totals.value(id);
        const Figure amount = Figure::fromVariant(q.value(3));
        QStringList cells(kCaseReportColumns);
        cells[0] = QString::number(id);
        cells[1] = asStored(q.value(1));
        cells[2] = dayMonthYear(q.value(2));
        cells[3] = plain(amount);
        cells[4] = plain(q.value(4));
        cells[5] = plain(q.value(5));
        cells[6] = plain(amount + t.arrearsBefore);
        const Figure penal = t.penal.rounded(2), bounce = t.bounce.rounded(2), coll = t.collection.rounded(2);
        cells[7] = plain(penal);
        cells[8] = plain(bounce);
        cells[9] = plain(coll);
        cells[10] = plain(t.received);
        cells[11] = t.refs;
        // The row's own balance, from the values as the cells show them.
        auto shown = [&](int c) { return cells.at(c).isEmpty() ? Figure::null() : Figure(printing::cellNumber(cells.at(c))); };
        cells[12] = plain(cleaned(shown(3) + shown(7) + shown(8) + shown(9) - shown(10)));
        dr = cleaned(dr + amount + shown(7) + shown(8) + shown(9));
        cr = cleaned(cr + shown(10));
        r.rows.append(std::move(cells));
    }
    r.totalDr = plain(dr);
    r.totalCr = plain(cr);
    const Figure diff = cleaned(dr - cr);
    if (!diff.isNull())
        r.balance = rounding::formatPlain(std::fabs(diff.value())) + (amounts::SignOf(diff.value()) >= 0 ? kDr : kCr);
    return r;
}

namespace {

// The list values a report 707 row and a letter row share.
void listColumns(printing::Row& row, const QStringList& cells)
{
    row.set(QStringLiteral("N1"), printing::cellNumber(cells.at(0)))
        .set(QStringLiteral("T1"), cells.at(1))
        .set(QStringLiteral("T2"), cells.at(2))
        .set(QStringLiteral("N2"), cellValue(cells.at(3)))
        .set(QStringLiteral("N3"), cellValue(cells.at(6)))
        .set(QStringLiteral("N4"), cellValue(cells.at(7)))
        .set(QStringLiteral("N5"), cellValue(cells.at(8)))
        .set(QStringLiteral("N6"), cellValue(cells.at(9)))
        .set(QStringLiteral("N7"), cellValue(cells.at(10)))
        .set(QStringLiteral("T3"), cells.at(11));
}

} // namespace

printing::PrintJob CaseReportPrint(const CaseReport& r)
{
    printing::PrintJob job;
    if (r.rows.isEmpty())
        return job;
    job.setHeading(QStringLiteral("Case Statement of ") + r.builtFor.accountName + QStringLiteral(" From ")
        + dates::text(r.builtFor.from) + QStringLiteral(" To ") + dates::text(r.builtFor.to));
    job.setCompanyBlock(printing::readCompanyBlock());
    job.setEveryRow(QStringLiteral("T21"), r.totalDr);
    job.setEveryRow(QStringLiteral("T22"), r.totalCr);
    job.setEveryRow(QStringLiteral("T23"), r.balance);
    for (const QStringList& cells : r.rows)
        listColumns(job.addRow(), cells);
    return job;
}

printing::PrintJob CaseReportLetter(const CaseReport& r)
{
    printing::PrintJob job(db::CompaniesDatabase);
    if (r.rows.isEmpty())
        return job;
    job.setCompanyBlock(printing::readCompanyBlock());
    job.setEveryRow(QStringLiteral("T24"), r.totalDr);
    job.setEveryRow(QStringLiteral("T25"), r.totalCr);
    job.setEveryRow(QStringLiteral("T26"), r.balance);
    // A missing party or case row leaves its cells empty.
    QSqlQuery party = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT AccountName, Address, City, Phone FROM Account WHERE AccountID = ?"),
        {r.builtFor.accountId});
    if (party.next()) {
        const char* columns[] = {"T4", "T5", "T6", "T7"};
        for (int i = 0; i < 4; ++i)
            job.setEveryRow(QLatin1String(columns[i]), party.value(i).toString());
    }
    QSqlQuery kase = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT GName1, GAddress1, GPhone1, VehicleNo, ChasisNo, EngineNo, Model, Make, Date "
                       "FROM Voucher WHERE VoucherID = ?"),
        {r.builtFor.caseId});
    if (kase.next()) {
        const char* columns[] = {"T14", "T15", "T16", "T17", "T18", "T19", "T20", "T21"};
        for (int i = 0; i < 8; ++i)
            job.setEveryRow(QLatin1String(columns[i]), kase.value(i).toString());
        job.setEveryRow(QStringLiteral("T22"), dayMonthYear(kase.value(8)));
    }
    job.setEveryRow(QStringLiteral("T23"), dates::text(r.builtFor.to));
    for (const QStringList& cells : r.rows)
        listColumns(job.addRow(), cells);
    return job;
}

// ---- EMI report -----------------------------------------------------------

EmiReport BuildEmiReport(const FoundCase& found, const QString& rateText)
{
    EmiReport r;
    r.found = found;
    struct Received {
        bool any = false;
        QVariant date, amount, balance;
        Figure total = 0.0;
    };
    QHash<qint64, Received> receipts;
    QSqlQuery rq = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT InstallmentID, Date, ReceiptAmt, BalanceAmt FROM Receipt WHERE InstallmentID IN "
                       "(SELECT InstallmentID FROM Installments WHERE VoucherID = ?) "
                       "ORDER BY InstallmentID, Date, rowid"),
        {found.voucherId});
    while (rq.next()) {
        Received& rec = receipts[rq.value(0).toLongLong()];
        if (!rec.any) {
            rec.any = true;
            rec.date = rq.value(1);
            rec.amount = rq.value(2);
            rec.balance = rq.value(3);
        }
        rec.total += Figure::fromVariant(rq.value(2));
    }

    const double rate = LeadingNumber(rateText);
    Figure due = 0.0;
    Figure realised = 0.0;
    double interest = 0;
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT InstallmentID, InstallmentNo, InstallmentDate, InstallmentAmt FROM Installments "
                       "WHERE VoucherID = ? ORDER BY InstallmentNo, InstallmentID"),
        {found.voucherId});
    while (q.next()) {
        QStringList cells(kEmiColumns);
        const Figure amount = Figure::fromVariant(q.value(3));
        cells[0] = asStored(q.value(1));
        cells[1] = dayMonthYear(q.value(2));
        cells[2] = plain(amount);
        const auto it = receipts.constFind(q.value(0).toLongLong());
        if (it != receipts.constEnd()) {
            cells[3] = dayMonthYear(it->date);
            cells[4] = plain(it->amount);
            cells[5] = plain(it->balance);
            const QDate paid = figures::dateFromSql(it->date);
            const QDate dueDate = figures::dateFromSql(q.value(2));
            const qint64 days = paid.isValid() && dueDate.isValid() ? dueDate.daysTo(paid) : 0;
            if (days > 0) {
                cells[6] = QString::number(days);
                if (amount.isNull()) {
                    interest = std::nan("");
                } else {
                    const double i = ((rate / 100) / 365) * double(days) * amount.value();
                    cells[7] = rounding::formatPlain(rounding::roundHalfEven(i, 2));
                    interest += i;
                }
            }
            realised += it->total;
        }
        due += amount;
        r.rows.append(std::move(cells));
    }
    auto whole = [](const Figure& f) {
        return f.isNull() ? QString() : rounding::formatPlain(rounding::roundHalfEven(clean(f.value()), 0));
    };
    r.totalDue = whole(due);
    r.totalRealised = whole(realised);
    r.pending = whole(due - realised);
    r.interest = std::isnan(interest) ? QString() : whole(interest);
    return r;
}

printing::PrintJob EmiReportPrint(const EmiReport& r)
{
    printing::PrintJob job;
    if (r.rows.isEmpty())
        return job;
    job.setCompanyBlock(printing::readCompanyBlock());
    job.setEveryRow(QStringLiteral("T16"), r.found.caseNo);
    job.setEveryRow(QStringLiteral("T17"), r.found.accountName);
    job.setEveryRow(QStringLiteral("T18"), r.found.disbursment);
    job.setEveryRow(QStringLiteral("T19"), r.found.agreedValue);
    job.setEveryRow(QStringLiteral("T20"), r.found.date);
    job.setEveryRow(QStringLiteral("T8"), r.totalDue);
    job.setEveryRow(QStringLiteral("T9"), r.totalRealised);
    job.setEveryRow(QStringLiteral("T10"), r.pending);
    job.setEveryRow(QStringLiteral("T11"), r.interest);
    for (const QStringList& cells : r.rows) {
        job.addRow()
            .set(QStringLiteral("T1"), printing::cellNumber(cells.at(0)))
            .set(QStringLiteral("T2"), cells.at(1))
            .set(QStringLiteral("N3"), cellValue(cells.at(2)))
            .set(QStringLiteral("T4"), cells.at(3))
            .set(QStringLiteral("N5"), printing::cellNumber(cells.at(4)))
            .set(QStringLiteral("N6"), printing::cellNumber(cells.at(5)))
            .set(QStringLiteral("N7"), printing::cellNumber(cells.at(6)))
            .set(QStringLiteral("N8"), printing::cellNumber(cells.at(7)));
    }
    return job;
}

} // namespace casereports
