/*
 * Builds the installment dues list in two kinds, plain and detailed: the column layout, the rows
 * read from the database and the print job. ReadInstallmentDues turns the window's filters into
 * one statement with bound values, reads it into rows, and for the detailed kind fills in receipt
 * references and guarantors afterwards. Cells are found by position, so the column tables, the
 * order in which a row's cells are appended, the two cell constants and the offsets in DuesPrint
 * must change together. The plain kind lists owed installments within a balance range; the
 * detailed kind applies neither that condition nor the range nor the salesman.
 */
#include "reports/cases/InstallmentDuesLists.h"

#include "data/FigureSupport.h"
#include "data/InstallmentSets.h"
#include "reports/AmountNumber.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/DateText.h"
#include "platform/ProgramError.h"
#include "platform/ReadLane.h"
#include "platform/ReadTransaction.h"
#include "platform/Rounding.h"
#include "vouchers/NumberText.h"

#include <QSqlQuery>

#include <algorithm>
#include <optional>
#include <vector>

namespace installmentdues {

using registers::DateCell;
using registers::Definition;
using registers::ListColumn;
using registers::Row;
using registers::TextCell;
using registers::TextColumn;

namespace {

constexpr auto kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr auto kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr auto kCentre = Qt::AlignCenter;

// The cells of a detailed row that hold its receipt references and the
// first of its case's guarantors.
constexpr qsizetype kReferencesCell = 9;
// Cells 0 to 6 are the date to the city, 7 the amount, 8 the receipt, 9 the references and 10 the
// balance, so the four guarantor cells are 11 to 14. The plain list has no references cell, and
// its guarantors start at 10.
constexpr qsizetype kGuarantorCells = 11;
// A file of this many installments reads a detailed list's receipt
// references beside its rows.
constexpr qint64 kLeastLaneInstallments = 100000;

// The short name of the column tables below.
const auto col = TextColumn;

// Each entry is also a column name of Installments: the reader puts it into the statement as
// i.<entry>, so an entry that is not such a column makes the statement fail.
const QStringList kSearchEntries{
    QStringLiteral("AccountName"), QStringLiteral("CaseNo"), QStringLiteral("InstallmentNo")};

// The order matches Row::amounts as the reader fills it: amount, received, rounded balance.
QList<registers::Total> duesTotals()
{
    return {{QStringLiteral("InstallmentAmt"), QStringLiteral("txtV1")},
        {QStringLiteral("Receipt"), QStringLiteral("txtV3")}, {QStringLiteral("Balance"), QStringLiteral("txtV4")}};
}

Definition makeDefinition(DuesKind kind)
{
    Definition d;
    d.header = kind == DuesKind::Plain ? QStringLiteral("INSTALLMENT DUES LIST")
                                       : QStringLiteral("INSTALLMENT DUES LIST -  DETAILED");
    d.keyCaption = QStringLiteral("VoucherID");
    d.types = {QStringLiteral("New Case"), QStringLiteral("Old Case")};
    d.session = registers::SessionRule::EverySession;
    d.searchEntries = kSearchEntries;
    d.searchPairs = 2;
    d.defaultSearch = {QStringLiteral("AccountName"), QStringLiteral("CaseNo")};
    // The columns of width 0 take no room in the list but still have cells: the address and the
    // four guarantor texts, which DuesPrint takes from there.
    if (kind == DuesKind::Plain) {
        d.columns = {col("Date", 1500, kCentre), col("Inst. No.", 1200, kLeft), col("Case No", 1500, kLeft),
            col("Party", 3000, kLeft), col("Phone", 1000, kLeft), col("Address", 0, kLeft), col("City", 1500, kLeft),
            col("Inst. Amt", 1500, kRight), col("Receipt", 1500, kLeft), col("Balence", 1500, kRight),
            col("", 0, kLeft), col("", 0, kLeft), col("", 0, kLeft), col("", 0, kLeft)};
    } else {
        d.columns = {col("Due Date", 1250, kCentre), col("Inst. No.", 1000, kLeft), col("Case No", 1200, kLeft),
            col("Party", 2500, kLeft), col("Phone", 1500, kLeft), col("Address", 0, kLeft), col("City", 1500, kLeft),
            col("Inst. Amt", 1400, kRight), col("Receipt", 1400, kRight), col("Rcpt. Dt.", 1440, kLeft),
            col("Balence", 1500, kRight), col("", 0, kLeft), col("", 0, kLeft), col("", 0, kLeft), col("", 0, kLeft)};
    }
    d.totals = duesTotals();
    d.print = registers::PrintStyle::Columns;
    d.reportNumber = kDuesReportNumber;
    return d;
}

// An amount rounded to 2 decimals and written "0.00"; empty when Null.
QString amountText(const Figure& f)
{
    if (!f.isAmount())
        return {};
    // A half goes to the even digit: 2.125 rounds to 2.12 and 2.375 to 2.38.
    return rounding::formatGrouped(rounding::roundHalfEven(f.value(), 2));
}

// An empty box sets no limit, while "0" is a limit like any other number.
bool bounded(const QString& box)
{
    return !box.isEmpty();
}

} // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference. The
// same goes for the detailed definition.
const Definition& InstallmentDuesList()
{
    static const Definition d = makeDefinition(DuesKind::Plain);
    return d;
}

const Definition& InstallmentDuesListDetailed()
{
    static const Definition d = makeDefinition(DuesKind::Detailed);
    return d;
}

const Definition& DefinitionOf(DuesKind kind)
{
    return kind == DuesKind::Plain ? InstallmentDuesList() : InstallmentDuesListDetailed();
}

// True for a minimum of 500 with a maximum of 200; a range with one end open never contradicts
// itself. ReadInstallmentDues does not ask this, so a caller that wants to reject such a range
// must do so before reading.
bool RangeContradicts(const BalanceRange& range)
{
    return bounded(range.min) && bounded(range.max)
        && amounts::Compare(vouchers::NumericValue(range.max), vouchers::NumericValue(range.min)) < 0;
}

// Both ends belong to the range: with a minimum of 500, a balance of 500.00 stays. The caller
// passes the balance already rounded to 2 decimals, so the limits are compared with the figure the
// list shows.
bool InRange(const BalanceRange& range, double roundedBalance)
{
    if (bounded(range.min) && amounts::Compare(roundedBalance, vouchers::NumericValue(range.min)) < 0)
        return false;
    if (bounded(range.max) && amounts::Compare(roundedBalance, vouchers::NumericValue(range.max)) > 0)
        return false;
    return true;
}

QList<Row> ReadInstallmentDues(DuesKind kind, const DuesQuery& query)
{
    // The installments of the list.
    QString fromWhere = QStringLiteral(
        "FROM Installments i LEFT JOIN Voucher v ON v.VoucherID = i.VoucherID "
        "WHERE i.InstallmentDate BETWEEN ? AND ? AND i.TransactionType IN ('New Case','Old Case')");
    // Placeholders are bound by position, so each condition below adds its value in the same step
    // as its text: the two dates, the search texts, the dealer, the salesman, then the to-date for
    // the closed cases. A condition inserted elsewhere has to keep its value at the matching
    // place.
    QVariantList values{figures::sqlDate(query.from), figures::sqlDate(query.to)};
    for (const registers::Search& search : query.searches) {
        // The column comes from the fixed list, never from the window's text.
        const int entry = kSearchEntries.indexOf(search.column);
        // The column is checked before the text, so an unknown column throws even when its search
        // text is empty.
        if (entry < 0)
            throw ProgramError(QStringLiteral("InstallmentDuesLists"),
                QStringLiteral("%1 is not a search entry of the installment dues list.").arg(search.column));
        if (search.text.isEmpty())
            continue;
        fromWhere += QStringLiteral(" AND i.%1 LIKE ? ESCAPE '\\'").arg(kSearchEntries.at(entry));
        values << db::likeFromStart(search.text);
    }
    // Voucher is joined with LEFT JOIN, but a Null DealerName never satisfies LIKE. With a dealer
    // given, installments without a voucher row therefore drop out; without one they stay.
    if (!query.dealer.isEmpty()) {
        fromWhere += QStringLiteral(" AND v.DealerName LIKE ? ESCAPE '\\'");
        values << db::likeFromStart(query.dealer);
    }
    if (kind == DuesKind::Plain && !query.salesman.isEmpty()) {
        fromWhere += QStringLiteral(" AND v.OT1 LIKE ? ESCAPE '\\'");
        values << db::likeFromStart(query.salesman);
    }
    fromWhere += QStringLiteral(" AND NOT ") + installmentsets::ClosedBySql(QStringLiteral("i.VoucherID"));
    values << figures::sqlDate(query.to);
    if (kind == DuesKind::Plain)
        fromWhere += QStringLiteral(" AND ")
            + installmentsets::OwedSql(
                QStringLiteral("i.InstallmentAmt"), QStringLiteral("i.VoucherID"), QStringLiteral("i.InstallmentID"));

    // The detailed list reads the guarantors of its cases apart, once a case
    // (a case's row is wide, and read once for each of its installments
    // through the join).
    const QString sql =
        QStringLiteral("SELECT i.VoucherID, i.InstallmentID, i.InstallmentDate, i.InstallmentNo, i.CaseNo, "
                       "i.AccountName, a.Phone, a.Address, a.City, i.InstallmentAmt, %1%2 ")
            .arg(installmentsets::ReceivedSql(QStringLiteral("i.VoucherID"), QStringLiteral("i.InstallmentID")),
                kind == DuesKind::Detailed ? QString() : QStringLiteral(", v.GName1, v.GMobile1, v.GName2, v.GMobile2"))
        + QString(fromWhere).replace(QStringLiteral("FROM Installments i "),
            QStringLiteral("FROM Installments i LEFT JOIN Account a ON a.AccountID = i.AccountID "))
        + QStringLiteral(" ORDER BY i.CaseNo, i.InstallmentNo, i.Date");

    // One moment of the books; on a large file a detailed list reads the
    // receipt references and the guarantors on a lane of that moment while
    // its rows are read here.
    std::optional<db::ReadTransaction> moment;
    std::vector<std::unique_ptr<db::Lane>> lanes;
    // The highest rowid stands in for a count of the installments, which would have to go through
    // the table. Deleted rows can make it larger than the count, which affects only the choice of
    // reading method. An empty table gives Null, read as 0, and so takes the plain transaction.
    if (kind == DuesKind::Detailed
        && db::scalar(db::CompanyDatabase, QStringLiteral("SELECT MAX(rowid) FROM Installments")).toLongLong()
            >= kLeastLaneInstallments)
        db::openLanes(db::CompanyDatabase, 1, moment, lanes);
    else
        moment.emplace(db::CompanyDatabase);

    QHash<installmentsets::InstallmentKey, QString> refs;
    QHash<qint64, QStringList> guarantors; // of each case: GName1, GMobile1, GName2, GMobile2
    // Reads the references and the guarantors of all cases with installments, not just the listed
    // ones, so it does not depend on the rows and can run before or beside them.
    const auto readRest = [&] {
        if (kind != DuesKind::Detailed)
            return;
        refs = installmentsets::ReceiptRefs();
        QSqlQuery q = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT VoucherID, GName1, GMobile1, GName2, GMobile2 FROM Voucher "
                           "WHERE VoucherID IN (SELECT VoucherID FROM Installments)"));
        while (q.next())
            guarantors.insert(q.value(0).toLongLong(),
                {TextCell(q.value(1)), TextCell(q.value(2)), TextCell(q.value(3)), TextCell(q.value(4))});
    };
    QList<Row> rows;
    std::vector<qint64> installmentOf; // of each row, for its references
    const auto readRows = [&] {
        QSqlQuery q = db::exec(db::CompanyDatabase, sql, values);
        // Due date, number, case no., party, phone, address, city; then the
        // amount, received and balance.
        registers::RepeatedCell cells[7];
        registers::RepeatedAmount amounts[3];
        // Statement columns 2 to 8 map to entries 0 to 6, one entry for each column. Columns 0 and
        // 1 are the keys and must not be passed, as their index would be negative.
        const auto cell = [&](int column) {
            return column == 2 ? cells[0].of(q.value(2), DateCell) : cells[column - 2].of(q.value(column), TextCell);
        };
        while (q.next()) {
            const Figure amount = Figure::fromVariant(q.value(9));
            const Figure balance = installmentsets::Balance(q.value(9), q.value(10));
            const Figure rounded = balance.rounded(2);
            Figure received;
            if (kind == DuesKind::Plain) {
                // The sign is tested on the unrounded balance and the range on the rounded one: a
                // balance of 0.004 counts as positive but is compared with the limits as 0.00.
                if (!balance.isPositive() || !InRange(query.range, rounded.value()))
                    continue;
                // Taken from the rounded balance, so that received and balance add up to the
                // amount. For an amount of 100 and a balance of 66.666, the balance becomes 66.67
                // and received 33.33; the detailed branch keeps 33.334 in the row's amounts and
                // rounds it only for the cell.
                received = amount - rounded;
            } else {
                received = amount - balance;
            }
            Row r;
            r.voucherId = q.value(0).toLongLong();
            r.caseId = r.voucherId;
            r.cells.reserve(kind == DuesKind::Detailed ? 15 : 14);
            r.cells << cell(2) << cell(3) << cell(4) << cell(5) << cell(6) << cell(7) << cell(8)
                    << amounts[0].of(amount, amountText) << amounts[1].of(received, amountText);
            if (kind == DuesKind::Detailed) {
                r.cells << QString(); // the references, once read
                // Stays in step with rows: a detailed row is never skipped, so entry k belongs to
                // row k. A condition that skips detailed rows must come before this line.
                installmentOf.push_back(q.value(1).toLongLong());
            }
            r.cells << amounts[2].of(rounded, amountText);
            if (kind == DuesKind::Detailed)
                r.cells << QString() << QString() << QString() << QString(); // the guarantors, once read
            else
                r.cells << TextCell(q.value(11)) << TextCell(q.value(12)) << TextCell(q.value(13))
                        << TextCell(q.value(14));
            r.amounts = {amount, received, rounded};
            rows.append(std::move(r));
        }
    };
    // The two readers fill separate containers and neither uses the other's result, so they may
    // run in turn or at the same time. Both must have finished before the loop below joins them.
    if (lanes.empty()) {
        readRest();
        readRows();
    } else {
        db::acrossLanes(lanes, 1, 1, [&](qint64) { readRows(); }, readRest);
    }
    if (kind == DuesKind::Detailed)
        for (qsizetype k = 0; k < rows.size(); ++k) {
            QStringList& cells = rows[k].cells;
            // An installment without references gets an empty cell.
            cells[kReferencesCell] = refs.value({rows[k].voucherId, installmentOf[size_t(k)]});
            // The key is the installment's VoucherID, which is also the case's. A case without a
            // Voucher row keeps its four empty cells; otherwise the list holds exactly four texts,
            // which fill cells 11 to 14.
            const auto found = guarantors.constFind(rows[k].voucherId);
            if (found != guarantors.cend())
                std::copy(found->cbegin(), found->cend(), cells.begin() + kGuarantorCells);
        }
    return rows;
}

QString DuesPrintTitle(const QDate& from, const QDate& to)
{
    return QStringLiteral("INSTALLMENT DUES LIST FROM ") + dates::text(from) + QStringLiteral(" TO ")
        + dates::text(to);
}

// The rows must have been read with the same kind, which decides where the guarantor cells lie,
// and with the same dates, which go into the heading unchecked.
printing::PrintJob DuesPrint(DuesKind kind, const QList<Row>& rows, const QDate& from, const QDate& to,
    const printing::CompanyBlock& company)
{
    printing::PrintJob job;
    job.setHeading(DuesPrintTitle(from, to));
    job.setCompanyBlock(company);
    const int shift = kind == DuesKind::Detailed ? 1 : 0; // the references are not printed
    int position = 0;
    for (const Row& r : rows) {
        printing::Row& out = job.addRow();
        // Numbers the printed rows from 1 in list order.
        out.setOrderKey(++position);
        for (int c = 0; c < 7; ++c)
            out.set(QStringLiteral("T%1").arg(c + 1), r.cells.value(c));
        // The amount, what was received and the balance, from the row's figures
        // rounded as their cells show them.
        out.set(QStringLiteral("N2"), printing::amountNumber(r.amounts.value(0).rounded(2)));
        out.set(QStringLiteral("N3"), printing::amountNumber(r.amounts.value(1).rounded(2)));
        out.set(QStringLiteral("N4"), printing::amountNumber(r.amounts.value(2).rounded(2)));
        // T8 to T11 take the guarantors' names and mobiles: cells 10 to 13 of a plain row, 11 to
        // 14 of a detailed one.
        for (int g = 0; g < 4; ++g)
            out.set(QStringLiteral("T%1").arg(8 + g), r.cells.value(10 + shift + g));
    }
    return job;
}

} // namespace installmentdues
