/*
 * Turns a case's stored voucher and installment rows into display texts, and those texts into
 * print rows. FindPlanCase yields the voucher id that ReadStoredPlan takes, and the sums
 * ReadStoredPlan gathers are in the form PlanTotalsText formats. Printing works from the lines and
 * header it is handed and does not query the installments again. The cell order of a line is
 * therefore shared by ReadStoredPlan and PlanPrintRows, and a change of column has to be made in
 * both.
 */
#include "cases/StoredInstallmentPlan.h"

#include "platform/Amounts.h"
#include "platform/Rounding.h"
#include "vouchers/NumberText.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace cases {

namespace {

QString dateText(const QVariant& stored)
{
    if (stored.isNull())
        return {};
    // Keeps just the ten characters of the ISO date, so a stored time does not spoil the parse:
    // "2024-03-05T00:00:00" becomes "05-03-2024". Text that is no date gives an empty string.
    const QDate d = QDate::fromString(stored.toString().left(10), Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd-MM-yyyy")) : QString();
}

QString amountText(const QVariant& stored)
{
    if (stored.isNull() || stored.toString().isEmpty())
        return {};
    return rounding::formatGrouped(stored.toDouble(), 2);
}

double amount(const QVariant& stored)
{
    return stored.isNull() ? 0.0 : stored.toDouble();
}

} // namespace

std::optional<PlanCase> FindPlanCase(const QString& caseNo, const QString& connection)
{
    QSqlQuery q = db::exec(connection,
        QStringLiteral("SELECT VoucherID, AccountName, Date, Disbursment, AgreedValue FROM Voucher "
                       "WHERE TransactionType IN ('New Case', 'Old Case') AND CaseNo = ? ORDER BY VoucherID"),
        {caseNo});
    // Takes the first row alone; the ORDER BY is what makes that the lowest VoucherID.
    if (!q.next())
        return std::nullopt;
    PlanCase c;
    c.voucherId = q.value(0).toLongLong();
    c.caseNo = caseNo;
    c.accountName = q.value(1).toString();
    c.date = dateText(q.value(2));
    c.disbursment = amountText(q.value(3));
    c.agreedValue = amountText(q.value(4));
    return c;
}

StoredPlan ReadStoredPlan(qint64 voucherId, const QString& connection)
{
    QSqlQuery q = db::exec(connection,
        QStringLiteral("SELECT InstallmentNo, InstallmentDate, InstallmentAmt, HireChargesAmt, ContingencyAmt, "
                       "CapitalAmt, CapitalBalance FROM Installments WHERE VoucherID = ? "
                       "ORDER BY InstallmentNo, InstallmentID"),
        {voucherId});
    StoredPlan plan;
    // The column sums in whole paise.
    qint64 sums[4] = {0, 0, 0, 0};
    while (q.next()) {
        plan.lines.append(PlanLine{q.value(0).isNull() ? QString() : q.value(0).toString(), dateText(q.value(1)),
            amountText(q.value(2)), amountText(q.value(3)), amountText(q.value(4)), amountText(q.value(5)),
            amountText(q.value(6))});
        // Sums query columns 2 to 5, so sums[0] is InstallmentAmt and sums[3] is CapitalAmt.
        // Column 6, CapitalBalance, is listed but not summed. Each amount becomes whole paise
        // before it is added, which keeps binary fractions from piling up over a long plan.
        for (int i = 0; i < 4; ++i)
            sums[i] += amounts::Paise(amount(q.value(2 + i)));
    }
    plan.sums.installments = double(sums[0]) / 100.0;
    plan.sums.hireCharges = double(sums[1]) / 100.0;
    plan.sums.contingency = double(sums[2]) / 100.0;
    plan.sums.principal = double(sums[3]) / 100.0;
    return plan;
}

PlanTotalTexts PlanTotalsText(const PlanTotals& sums)
{
    // Rounds the sums first and formats them afterwards, so the texts show the figures
    // RoundPlanTotals settles on.
    const PlanTotals r = RoundPlanTotals(sums);
    return {rounding::formatGrouped(r.installments, 2), rounding::formatGrouped(r.hireCharges, 2),
        rounding::formatGrouped(r.contingency, 2), rounding::formatGrouped(r.principal, 2)};
}

QList<printing::Row> PlanPrintRows(const QList<PlanLine>& lines, const PlanPrintHeader& header,
    const printing::CompanyBlock& company)
{
    QList<printing::Row> rows;
    for (const PlanLine& line : lines) {
        // QStringList::value gives an empty string for a column the line does not have, so a short
        // line yields empty cells instead of an out-of-range access.
        const auto cell = [&line](int column) { return line.value(column); };
        printing::Row row;
        row.set(QStringLiteral("T16"), header.caseNo)
            .set(QStringLiteral("T17"), header.name)
            .set(QStringLiteral("T18"), header.disbursment)
            .set(QStringLiteral("T19"), header.agreedValue)
            .set(QStringLiteral("T20"), header.date)
            .set(QStringLiteral("T1"), vouchers::PlainNumber(vouchers::NumericValue(cell(0))))
            .set(QStringLiteral("T2"), cell(1))
            .set(QStringLiteral("N3"), printing::cellNumber(cell(2)))
            .set(QStringLiteral("N4"), printing::cellNumber(cell(3)))
            .set(QStringLiteral("N5"), printing::cellNumber(cell(4)))
            .set(QStringLiteral("N6"), printing::cellNumber(cell(5)))
            .set(QStringLiteral("N7"), printing::cellNumber(cell(6)))
            .set(QStringLiteral("T8"), header.totals.installments)
            .set(QStringLiteral("T9"), header.totals.hireCharges)
            .set(QStringLiteral("T10"), header.totals.contingency)
            .set(QStringLiteral("T11"), header.totals.capital);
        company.applyTo(row);
        rows.append(row);
    }
    return rows;
}

bool PrintStoredPlan(const QList<PlanLine>& lines, const PlanPrintHeader& header, const QString& connection)
{
    // Returns before the company block is read or the table filled, so an empty plan leaves the
    // rows of the last print in place.
    if (lines.isEmpty())
        return false;
    const printing::CompanyBlock company = printing::readCompanyBlock(printing::CompanyBlockStyle::Standard, connection);
    return printing::fill(connection, printing::Table::Printing, PlanPrintRows(lines, header, company));
}

} // namespace cases
