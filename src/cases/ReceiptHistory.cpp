/*
 * Builds a case's running account of dues against receipts. The rows of two queries are gathered
 * in memory, written to the Printing2 work table and read back in date and number order, so the
 * table does the merging of the two kinds. A single pass over the sorted rows then fills the
 * display lines and keeps the two sums from which each balance and the closing figures are taken.
 * Printing2 is shared working storage, so it has to be refilled or emptied before it is read.
 */
#include "cases/ReceiptHistory.h"

#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/Rounding.h"
#include "data/WorkTables.h"
#include "reports/PrintingTables.h"
#include "vouchers/NumberText.h"

#include <QSqlQuery>
#include <cmath>

namespace receipts {

namespace {

// Rounds to two decimals, with ties going to the even digit, before formatting. Only the text is
// rounded this way; the sums below keep the unrounded values.
QString fixed(double v)
{
    return rounding::formatPlain(rounding::roundHalfEven(v, 2), 2);
}

} // namespace

ReceiptHistory BuildReceiptHistory(qint64 caseId)
{
    const QString& conn = db::CompanyDatabase;
    QList<printing::Row> rows;
    // Each statement gives the date, the number and the amount of a line.
    const auto readLines = [&](const QString& sql, const QVariantList& values, const QString& kind) {
        QSqlQuery q = db::exec(conn, sql, values);
        while (q.next()) {
            printing::Row r;
            r.set(QStringLiteral("FromDate"), q.value(0));
            r.set(QStringLiteral("T1"), kind);
            r.set(QStringLiteral("n1"), q.value(1).toDouble());
            r.set(QStringLiteral("N2"), q.value(2).toDouble());
            rows << r;
        }
    };
    readLines(QStringLiteral("SELECT InstallmentDate, InstallmentNo, InstallmentAmt FROM Installments WHERE VoucherID = ? "
                             "ORDER BY InstallmentDate, InstallmentNo, InstallmentID"),
        {caseId}, QStringLiteral("Due"));
    readLines(QStringLiteral("SELECT Date, VchNo, TotalAmount FROM Voucher WHERE TransactionType = ? AND CaseID = ? "
                             "ORDER BY Date, VchNo, VoucherID"),
        {kInstallmentReceipt, caseId}, QStringLiteral("Receipt"));
    // A case without lines still has to clear the table, or the read below would pick up rows left
    // from an earlier statement.
    if (rows.isEmpty())
        worktables::emptyHolding(conn, {QStringLiteral("Printing2")});
    else
        printing::fill(conn, printing::Table::Printing2, rows);

    ReceiptHistory h;
    double dues = 0;
    double received = 0;
    double balance = 0;
    // Stays empty until a row is read, which is why a case without lines closes on "0.00" with no
    // side.
    QString side;
    QSqlQuery q = printing::readPrinting2(printing::Printing2Order::DateNumber, conn);
    while (q.next()) {
        InstallmentLine l;
        // Only the first ten characters are parsed, so a time part after the date does no harm.
        // Text that is no date leaves the line's date empty, but its amount still counts.
        const QDate d = QDate::fromString(q.value(QStringLiteral("FromDate")).toString().left(10), QStringLiteral("yyyy-MM-dd"));
        l.dueDate = d.isValid() ? d.toString(QStringLiteral("dd-MM-yyyy")) : QString();
        const QString kind = q.value(QStringLiteral("T1")).toString();
        l.installmentNo = kind;
        l.installmentId = vouchers::PlainNumber(q.value(QStringLiteral("N1")).toDouble());
        const double amount = q.value(QStringLiteral("N2")).toDouble();
        if (kind == QLatin1String("Due")) {
            l.outstanding = fixed(amount);
            dues += amount;
        } else {
            l.allocated = fixed(amount);
            received += amount;
        }
        // With dues of 1,000 and a receipt of 400 the line shows "600.00 Dr."; a further receipt
        // of 700 turns the balance to -100, shown as "100.00 Cr.". A zero balance counts as "Dr.".
        balance = dues - received;
        side = amounts::SignOf(balance) >= 0 ? QStringLiteral(" Dr.") : QStringLiteral(" Cr.");
        l.balance = fixed(std::fabs(balance)) + side;
        h.lines << l;
    }
    h.totalDues = fixed(dues);
    h.totalReceipts = fixed(received);
    h.closingBalance = fixed(std::fabs(balance)) + side;
    return h;
}

} // namespace receipts
