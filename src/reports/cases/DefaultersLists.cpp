/*
 * Reads the installments still owed on an as-on date into list rows and turns those rows into
 * print jobs, for two lists that share one reader. makeDefinition sets the columns, search entries
 * and totals of a kind, and ReadArrears fills the cells and amounts of a row in that same order.
 * The print functions and GetCaseLetterTotal pick cells and amounts by position, so a column added
 * or moved has to be followed through the definition, the SELECT, the reader and the printouts.
 * The defaulters printout needs the result of CaseDates passed in, while a letter row carries its
 * case date itself. Only the two definitions outlive a call.
 */
#include "reports/cases/DefaultersLists.h"

#include "data/FigureSupport.h"
#include "data/InstallmentFigures.h"
#include "data/InstallmentSets.h"
#include "reports/AmountNumber.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/DateText.h"
#include "platform/ProgramError.h"
#include "platform/Rounding.h"
#include "vouchers/NumberText.h"

#include <QSet>
#include <QSqlQuery>

namespace defaulters {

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

// The short name of the column tables below.
const auto col = TextColumn;

// These eight columns are cells 0 to 7 of both lists. Acc ID has width 0 but still takes cell 3,
// so the amounts start at cell 8.
QList<ListColumn> partyColumns()
{
    return {col("Due Date", 1440, kLeft), col("EMI No.", 1000, kCentre), col("Case No.", 1500, kLeft),
        col("Acc ID", 0, kLeft), col("Customer Name", 4000, kLeft), col("Address", 1500, kLeft),
        col("City", 1500, kLeft), col("Phone", 1500, kLeft)};
}

Definition makeDefinition(ArrearsKind kind)
{
    Definition d;
    d.keyCaption = QStringLiteral("ID");
    d.types = {QStringLiteral("New Case"), QStringLiteral("Old Case")};
    d.session = registers::SessionRule::EverySession;
    d.searchPairs = 2;
    d.defaultSearch = {QStringLiteral("AccountName"), QStringLiteral("CaseNo")};
    d.columns = partyColumns();
    d.print = registers::PrintStyle::Columns;
    if (kind == ArrearsKind::Defaulters) {
        d.header = QStringLiteral("DEFAULTERS LIST");
        // The entries are also the names ReadArrears accepts and writes into its SQL after "v.",
        // so each one must be a column of Voucher.
        d.searchEntries = {QStringLiteral("AccountName"), QStringLiteral("CaseNo"), QStringLiteral("DealerName")};
        d.columns << col("EMI Amt.", 1500, kRight) << col("Def. Amt.", 1500, kRight) << col("Days", 1440, kLeft)
                  << col("Engine", 0, kLeft) << col("Chasis", 0, kLeft) << col("Make", 0, kLeft)
                  << col("Model", 0, kLeft);
        // The totals stand in the order in which ReadArrears fills the amounts of a row: the
        // installment amount, then what is owed.
        d.totals = {{QStringLiteral("InstallmentAmt"), QStringLiteral("txtV1")},
            {QStringLiteral("Balance"), QStringLiteral("txtV2")}};
    } else {
        d.header = QStringLiteral("AUTHORITY LETTER");
        d.searchEntries = {QStringLiteral("AccountName"), QStringLiteral("CaseNo")};
        d.columns << col("EMI Amt.", 1500, kRight) << col("Penal Chg", 1500, kRight) << col("Bounce Chg", 1500, kRight)
                  << col("Coll. Chg,", 1500, kRight) << col("BIA Int.", 1500, kRight);
        // Ten untitled columns of width 0 for cells 13 to 22, which hold the guarantor, the
        // vehicle, the case date and a last empty cell. They bring the letter list to 23 columns.
        for (int i = 14; i <= 23; ++i)
            d.columns << col("", 0, kLeft);
        // Same order as the amounts of a letter row: the balance at 0, then the four charges at 1
        // to 4. GetCaseLetterTotal and the letter printout count on it.
        d.totals = {{QStringLiteral("Balance"), QStringLiteral("txtV1")},
            {QStringLiteral("PenalCharges"), QStringLiteral("txtV2")},
            {QStringLiteral("BounceCharges"), QStringLiteral("txtV3")},
            {QStringLiteral("CollectionCharges"), QStringLiteral("txtV4")},
            {QStringLiteral("BIAInterest"), QStringLiteral("txtV5")}};
    }
    return d;
}

// An amount as the lists show amounts ("1,234.50"); empty for Null.
QString amountCell(const Figure& f)
{
    return f.isAmount() ? rounding::formatGrouped(f.value()) : QString();
}

// Column positions of the statement.
enum Col {
    // The order is that of the SELECT list in ReadArrears. From cMore (14) on, the two kinds
    // select different columns, so positions there are counted from cMore in the branch of each
    // kind.
    cCase, cInstallment, cDue, cNo, cCaseNo, cAccountId, cAccountName, cParty, cAddress, cCity, cPhone, cMobile,
    cAmount, cReceived, cMore
};

} // namespace

// Built on the first call and kept for the life of the program, so callers may hold the reference.
const Definition& DefaultersList()
{
    static const Definition d = makeDefinition(ArrearsKind::Defaulters);
    return d;
}

const Definition& AuthorityLetterList()
{
    static const Definition d = makeDefinition(ArrearsKind::AuthorityLetter);
    return d;
}

const Definition& DefinitionOf(ArrearsKind kind)
{
    return kind == ArrearsKind::Defaulters ? DefaultersList() : AuthorityLetterList();
}

// The SQL is put together piece by piece with positional placeholders, so values must be appended
// in the order their question marks appear in the text.
QList<Row> ReadArrears(ArrearsKind kind, const ArrearsQuery& query)
{
    const Definition& def = DefinitionOf(kind);
    const QString caseId = QStringLiteral("v.VoucherID");
    const QString installmentId = QStringLiteral("i.InstallmentID");
    QString sql = QStringLiteral(
        "SELECT v.VoucherID, i.InstallmentID, i.InstallmentDate, i.InstallmentNo, i.CaseNo, i.AccountID, "
        "i.AccountName, a.AccountID, a.Address, a.City, a.Phone, a.CSTNo, i.InstallmentAmt, ")
        + installmentsets::ReceivedSql(caseId, installmentId);
    if (kind == ArrearsKind::Defaulters) {
        sql += QStringLiteral(", v.EngineNo, v.ChasisNo, v.Make, v.Model");
    } else {
        // The expense count lands at cMore and the charges after it. The reader takes exactly four
        // charges, cMore + 1 to cMore + 4, and expects the guarantor's name at cMore + 5, so a
        // change in the number of charge columns shifts every later cell.
        sql += QStringLiteral(", ") + installmentsets::ExpenseCountSql(caseId, installmentId);
        for (const QString& charge : InstallmentChargeColumns())
            sql += QStringLiteral(", ") + installmentsets::ExpenseChargeSql(caseId, installmentId, charge);
        sql += QStringLiteral(", v.GName1, v.GAddress1, v.GPhone1, v.VehicleNo, v.ChasisNo, v.EngineNo, v.Model, "
                              "v.Make, v.Date");
    }
    // The inner join yields one row per installment, and a case without installments yields none.
    // The left join keeps a case whose account is not found, with Null party columns.
    sql += QStringLiteral(" FROM Voucher v JOIN Installments i ON i.VoucherID = v.VoucherID "
                          "LEFT JOIN Account a ON a.AccountID = v.AccountID "
                          "WHERE v.TransactionType IN ('New Case','Old Case')");
    QVariantList values;
    for (const registers::Search& search : query.searches) {
        // The column comes from the fixed list, never from the window's text.
        const int entry = def.searchEntries.indexOf(search.column);
        // The check comes before the test for empty text, so an unknown column throws even when
        // nothing was typed for it.
        if (entry < 0)
            throw ProgramError(QStringLiteral("DefaultersLists"),
                QStringLiteral("%1 is not a search entry of the %2.").arg(search.column, def.header));
        // An empty search sets no condition. Those that are filled in are joined by AND, so two
        // searches on the same column must both match.
        if (search.text.isEmpty())
            continue;
        sql += QStringLiteral(" AND v.%1 LIKE ? ESCAPE '\\'").arg(def.searchEntries.at(entry));
        values << db::likeFromStart(search.text);
    }
    // Only what is still owed leaves the database (the row's balance is
    // worked out again below, by the same rule).
    sql += QStringLiteral(" AND NOT ") + installmentsets::ClosedBySql(caseId)
        + QStringLiteral(" AND i.InstallmentDate <= ? AND ")
        + installmentsets::OwedSql(QStringLiteral("i.InstallmentAmt"), caseId, installmentId)
        + QStringLiteral(" ORDER BY v.CaseNo, v.VoucherID, i.Date, i.InstallmentNo");
    // The same date twice: once for the closure test and once for the due date limit, after the
    // search texts bound above.
    values << figures::sqlDate(query.asOn) << figures::sqlDate(query.asOn);

    QList<Row> rows;
    // Sorting by VoucherID after CaseNo keeps the rows of one case together even when two cases
    // have the same number.
    QSqlQuery q = db::exec(db::CompanyDatabase, sql, values);
    // The rows of a case follow one another: its texts are held once.
    registers::RepeatedCell same[cMore + 14];
    const auto text = [&](int column) { return same[column].of(q.value(column), TextCell); };
    const auto date = [&](int column) { return same[column].of(q.value(column), DateCell); };
    while (q.next()) {
        const Figure balance = installmentsets::Balance(q.value(cAmount), q.value(cReceived));
        if (!balance.isPositive())
            continue;
        Row r;
        r.voucherId = q.value(cCase).toLongLong();
        r.caseId = r.voucherId;
        // The joined AccountID is Null only when no account row was found. The phone cell then
        // stays empty instead of showing a lone comma.
        const bool party = !q.value(cParty).isNull();
        r.cells = {date(cDue), text(cNo), text(cCaseNo), text(cAccountId), text(cAccountName), text(cAddress),
            text(cCity)};
        if (kind == ArrearsKind::Defaulters) {
            // The account master keeps the mobile number in CSTNo.
            r.cells << (party ? TextCell(q.value(cPhone)) + QStringLiteral(", ") + TextCell(q.value(cMobile))
                              : QString());
            const Figure amount = Figure::fromVariant(q.value(cAmount));
            const Figure owed = balance.rounded(2);
            // Days run from the due date to the as-on date: due on 1 March and listed as on 11
            // March gives 10, due on the as-on date itself gives 0. An invalid date leaves the
            // cell empty.
            const QDate due = figures::dateFromSql(q.value(cDue));
            r.cells << amountCell(amount) << rounding::formatGrouped(owed.value())
                    << (due.isValid() ? QString::number(due.daysTo(query.asOn)) : QString());
            // Engine, chassis, make and model become cells 11 to 14, which DefaultersPrint sends
            // to T12 to T15.
            for (int c = cMore; c < cMore + 4; ++c)
                r.cells << text(c);
            r.amounts = {amount, owed};
        } else {
            r.cells << text(cPhone) << amountCell(balance);
            r.amounts = {balance};
            // Without an expense voucher the four charge cells are empty and their figures Null.
            // The figures are appended all the same, so that each charge keeps its position in the
            // amounts.
            const bool charged = q.value(cMore).toLongLong() > 0;
            for (int c = cMore + 1; c <= cMore + 4; ++c) {
                const Figure charge = charged ? Figure::fromVariant(q.value(c)) : Figure();
                r.cells << (charged ? amountCell(charge) : QString());
                r.amounts << charge;
            }
            // Eight texts, from the guarantor's name to the make, fill cells 13 to 20. The case
            // date follows as cell 21 and an empty cell 22 completes the row.
            for (int c = cMore + 5; c < cMore + 13; ++c)
                r.cells << text(c);
            r.cells << date(cMore + 13) << QString();
        }
        rows.append(std::move(r));
    }
    return rows;
}

// The from-date appears in the heading only; ReadArrears takes no lower date limit, so older
// arrears are listed too.
QString DefaultersPrintTitle(const QDate& from, const QDate& asOn)
{
    return QStringLiteral("DEFAULTERS LIST FROM ") + dates::text(from) + QStringLiteral(" TO ") + dates::text(asOn);
}

QHash<qint64, QString> CaseDates(const QList<Row>& rows)
{
    // A case has one row per installment owed, so its key is collected once, in the order of first
    // appearance.
    QList<qint64> ids;
    QSet<qint64> seen;
    for (const Row& r : rows)
        if (!seen.contains(r.voucherId)) {
            seen.insert(r.voucherId);
            ids.append(r.voucherId);
        }
    QHash<qint64, QString> out;
    // Limits the placeholders of one statement: 1,200 cases are read as 500, 500 and 200. With no
    // rows the loop does not run, so an empty IN list is never sent.
    constexpr int kChunk = 500;
    for (int first = 0; first < ids.size(); first += kChunk) {
        const QList<qint64> part = ids.mid(first, kChunk);
        QStringList marks;
        QVariantList values;
        for (qint64 id : part) {
            marks << QStringLiteral("?");
            values << id;
        }
        QSqlQuery q = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT VoucherID, Date FROM Voucher WHERE VoucherID IN (%1)")
                .arg(marks.join(QLatin1Char(','))),
            values);
        while (q.next())
            out.insert(q.value(0).toLongLong(), DateCell(q.value(1)));
    }
    return out;
}

printing::PrintJob DefaultersPrint(const QList<Row>& rows, const QDate& from, const QDate& asOn,
    const QHash<qint64, QString>& caseDates, const printing::CompanyBlock& company)
{
    printing::PrintJob job(db::CompaniesDatabase);
    job.setHeading(DefaultersPrintTitle(from, asOn));
    job.setCompanyBlock(company);
    int position = 0;
    for (const Row& r : rows) {
        printing::Row& out = job.addRow();
        out.setOrderKey(++position);
        // Due date, EMI no., case no., customer, address, city, phone, EMI amount, days.
        const int cells[] = {0, 1, 2, 4, 5, 6, 7, 8, 10};
        // Cell 3, the account id, is not printed, and cell 9, what is owed, goes out only as the
        // number N3.
        for (int t = 0; t < 9; ++t)
            out.set(QStringLiteral("T%1").arg(t + 1), r.cells.value(cells[t]));
        // The EMI amount and what is owed, from the row's figures.
        out.set(QStringLiteral("N2"), printing::amountNumber(r.amounts.value(0)));
        out.set(QStringLiteral("N3"), printing::amountNumber(r.amounts.value(1)));
        // A case missing from caseDates prints an empty date.
        out.set(QStringLiteral("T11"), caseDates.value(r.voucherId));
        for (int t = 0; t < 4; ++t)
            out.set(QStringLiteral("T%1").arg(12 + t), r.cells.value(11 + t));
    }
    return job;
}

// Each amount is turned into paise before adding, so binary fractions do not build up: 0.10 three
// times is 30 paise, or 0.30. Index 4, the BIA interest, is left out. The rows must be the full
// list, since a case's total covers all its installments.
double GetCaseLetterTotal(const QList<Row>& rows, qint64 caseId)
{
    // The balance and the first three charges of each row (cells 8 to 11),
    // as their cells show them, added in whole paise.
    qint64 total = 0;
    for (const Row& r : rows)
        if (r.voucherId == caseId)
            for (int a = 0; a <= 3; ++a)
                total += amounts::Paise(printing::amountNumber(r.amounts.value(a)));
    return double(total) / 100.0;
}

printing::PrintJob AuthorityLetterPrint(
    const QList<Row>& rows, const QDate& asOn, const printing::CompanyBlock& company)
{
    printing::PrintJob job(db::CompaniesDatabase);
    job.setCompanyBlock(company);
    job.setEveryRow(QStringLiteral("T23"), dates::text(asOn));
    // Each case's total once, not once per row.
    QHash<qint64, QString> caseTotals;
    // GetCaseLetterTotal walks the whole list on each call, so its result is kept per case and
    // repeated on every row of that case.
    for (const Row& r : rows)
        if (!caseTotals.contains(r.voucherId))
            caseTotals.insert(r.voucherId, vouchers::PlainNumber(GetCaseLetterTotal(rows, r.voucherId)));
    int position = 0;
    for (const Row& r : rows) {
        printing::Row& out = job.addRow();
        out.setOrderKey(++position);
        const int party[] = {0, 1, 2, 4, 5, 6, 7};
        // T1 to T7 take the party cells without the account id in cell 3.
        for (int t = 0; t < 7; ++t)
            out.set(QStringLiteral("T%1").arg(t + 1), r.cells.value(party[t]));
        out.set(QStringLiteral("T8"), r.cells.value(8));
        out.set(QStringLiteral("T9"), r.cells.value(8));
        // The balance and the four charges (cells 8 to 12) from the row's
        // figures, their sum in whole paise.
        qint64 sum = 0;
        // Cell c gives number N(c - 6) and, for the charges, text T(c + 1): cell 9 is N3 and T10,
        // cell 12 is N6 and T13. The balance in cell 8 has its texts T8 and T9 set above.
        for (int c = 8; c <= 12; ++c) {
            if (c > 8)
                out.set(QStringLiteral("T%1").arg(c + 1), r.cells.value(c));
            const double value = printing::amountNumber(r.amounts.value(c - 8));
            out.set(QStringLiteral("N%1").arg(c - 6), value);
            sum += amounts::Paise(value);
        }
        // This sum is for one installment and includes the BIA interest, unlike T31. A case with a
        // single row owing 1,000 with charges of 50, 20 and 10 and BIA interest of 5 gets 1,085
        // here and 1,080 in T31.
        out.set(QStringLiteral("N7"), double(sum) / 100.0);
        // Cells 13 to 21 go to T14 to T22. The loop stops before cell 22, whose place T23 holds
        // the as-on date set for every row.
        for (int c = 13; c <= 21; ++c)
            out.set(QStringLiteral("T%1").arg(c + 1), r.cells.value(c));
        out.set(QStringLiteral("T31"), caseTotals.value(r.voucherId));
    }
    return job;
}

} // namespace defaulters
