/*
 * Ties each Report value to what a trial-balance window needs around its list: the options its
 * rows are built with, what a row key opens, and how the list prints. No state is kept between
 * calls, so the caller must pass the same Report when listing, drilling down and printing.
 * ListTrialBalanceOf hands the reading and adding to ListTrialBalance or
 * ListGroupedOpeningTrialBalance. MakePrintJob pairs cells and totals with the names from
 * PrintColumns and TotalColumns purely by position, so both must come in list order.
 */
#include "reports/accounts/TrialBalanceReports.h"

#include "platform/DateText.h"
#include "reports/accounts/TrialBalanceRows.h"

namespace trialbalance {

namespace {

// Both of these carry a Debit and Credit pair for each of two dates, hence their wider sets of
// print columns and totals.
bool consolidated(Report report)
{
    return report == Report::Consolidated || report == Report::ConsolidatedGrouped;
}

bool byGroups(Report report)
{
    return report == Report::PrimaryGroupDetails || report == Report::PrimaryGroupOpening;
}

} // namespace

// The options start as those of the plain closing list (up to the date, alphabetical, no indent),
// so each case sets only what differs. The from date is read for the consolidated reports alone.
Rows ListTrialBalanceOf(Report report, const QDate& from, const QDate& to)
{
    Options options;
    options.dates = {to};
    switch (report) {
    case Report::Closing:
        return ListTrialBalance(options);
    case Report::ClosingGrouped:
        options.arrangement = Arrangement::UnderEachGroup;
        options.indent = kClosingIndent;
        return ListTrialBalance(options);
    case Report::Opening:
        options.range = figures::Range::Before;
        return ListTrialBalance(options);
    case Report::OpeningGrouped:
        return ListGroupedOpeningTrialBalance(to);
    case Report::Consolidated:
    case Report::ConsolidatedGrouped:
        // The order of the dates is the order of the column pairs: from fills the first Debit and
        // Credit, to the second.
        options.dates = {from, to};
        if (report == Report::ConsolidatedGrouped) {
            options.arrangement = Arrangement::UnderEachGroup;
            options.indent = kConsolidatedIndent;
        }
        return ListTrialBalance(options);
    // The group statements end here with no rows and an empty totals list, not a list of zeros.
    default:
        return {};
    }
}

DrillDown DrillDownOf(Report report, const QString& key)
{
    // Group keys must be tested first: KeyNumber finds no digit at the start of "G 12" and would
    // give 0, which opens nothing.
    if (IsGroupKey(key)) {
        const qint64 group = GroupOfKey(key);
        if (group == 0)
            return {};
        switch (report) {
        case Report::ClosingGrouped:
        case Report::ConsolidatedGrouped:
        case Report::PrimaryGroupDetails:
            return {Target::GroupDetails, group};
        case Report::PrimaryGroupOpening:
            return {Target::GroupOpening, group};
        default:
            return {};
        }
    }
    const qint64 id = KeyNumber(key);
    if (id == 0)
        return {};
    switch (report) {
    // Here a plain number is a group's id, not an account's, so it must not reach the ledger
    // default.
    case Report::OpeningGrouped:
        return {Target::PrimaryGroupOpening, id};
    case Report::Opening:
    case Report::GroupOpening:
    case Report::PrimaryGroupOpening:
        return {Target::AccountMaster, id};
    default:
        return {Target::Ledger, id};
    }
}

int ReportNumber(Report report)
{
    return consolidated(report) ? 27 : 8;
}

QString PrintTitle(Report report, const QDate& builtFor, const QString& header)
{
    const QString on = dates::text(builtFor);
    switch (report) {
    case Report::Closing:
        return QStringLiteral("CLOSING TRIAL BALANCE AS ON ") + on;
    case Report::ClosingGrouped:
        return QStringLiteral("CLOSING TRIAL BALANCE (GROUPED) AS ON ") + on;
    case Report::Opening:
        return QStringLiteral("TRIAL BALANCE OPENING");
    case Report::OpeningGrouped:
        return QStringLiteral("OPENING TRIAL BALANCE (GROUPED)");
    case Report::Consolidated:
    case Report::ConsolidatedGrouped:
        return QStringLiteral("CONSOLIDATED TRIAL BALANCE AS ON ") + on;
    case Report::GroupDetails:
    case Report::PrimaryGroupDetails:
        return header + QStringLiteral(" AS ON ") + on;
    case Report::GroupOpening:
    case Report::PrimaryGroupOpening:
        return header;
    }
    // The switch names each enumerator and has no default, so a compiler can warn when a new
    // report lacks a title.
    return {};
}

QStringList PrintColumns(Report report)
{
    if (consolidated(report))
        return {QStringLiteral("T1"), QStringLiteral("T2"), QStringLiteral("T3"), QStringLiteral("T4"),
            QStringLiteral("T5"), QStringLiteral("T6")};
    if (byGroups(report))
        return {QStringLiteral("T1"), QStringLiteral("T3"), QStringLiteral("T4")};
    return {QStringLiteral("T1"), QStringLiteral("T2"), QStringLiteral("T3"), QStringLiteral("T4")};
}

QStringList TotalColumns(Report report)
{
    if (consolidated(report))
        return {QStringLiteral("T11"), QStringLiteral("T12"), QStringLiteral("T13"), QStringLiteral("T14")};
    return {QStringLiteral("T11"), QStringLiteral("T12")};
}

printing::PrintJob MakePrintJob(Report report, const QString& title, const QList<QStringList>& lines,
    const QStringList& totals)
{
    printing::PrintJob job;
    job.setEveryRow(QStringLiteral("T17"), title);
    job.setCompanyBlock(printing::readCompanyBlock());
    const QStringList totalColumns = TotalColumns(report);
    // Stops at the shorter list: two totals given for a consolidated report leave T13 and T14
    // unset.
    for (int i = 0; i < totalColumns.size() && i < totals.size(); ++i)
        job.setEveryRow(totalColumns[i], totals[i]);
    const QStringList columns = PrintColumns(report);
    for (const QStringList& cells : lines) {
        printing::Row& row = job.addRow();
        // Surplus cells are dropped and missing ones leave their column unset. For a primary-group
        // report three cells go to T1, T3 and T4, and a fourth would be ignored.
        for (int i = 0; i < columns.size() && i < cells.size(); ++i)
            row.set(columns[i], cells[i]);
    }
    return job;
}

} // namespace trialbalance
