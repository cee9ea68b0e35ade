#pragma once
// The ten statements of the trial-balance windows: what a row key opens and
// how a list prints.
//
// Drill-downs by the row key (see TrialBalanceRows.h): "0" and an empty key
// open nothing; an account row opens the account's ledger, or the account
// master in the opening statements; a group header ("G 12") opens the group
// details (the group opening under the primary group opening); a group row
// of the grouped opening trial balance (a plain id) the primary group
// opening. A header without a group ("G ") opens nothing.
//
// Print: one Printing row per list line, the cells of list columns 1 on in
// T1 on (the primary-group windows, without a City column, put Name, Debit
// and Credit in T1, T3 and T4), the totals in T11 on, the title in T17 and
// the company block in every row; report 27 for the consolidated trial
// balances, 8 for the rest.

#include "reports/PrintingTables.h"
#include "reports/accounts/TrialBalanceRows.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace trialbalance {

enum class Report {
    Closing,
    ClosingGrouped,
    Opening,
    OpeningGrouped,
    Consolidated,
    ConsolidatedGrouped,
    GroupDetails,
    PrimaryGroupDetails,
    GroupOpening,
    PrimaryGroupOpening,
};

enum class Target { Nothing, Ledger, AccountMaster, GroupDetails, GroupOpening, PrimaryGroupOpening };

struct DrillDown {
    Target target = Target::Nothing;
    qint64 id = 0;
};

DrillDown DrillDownOf(Report report, const QString& key);

// The rows of a trial balance (not a group statement) for the dates: to for
// the closing and opening ones, from and to for the consolidated ones.
Rows ListTrialBalanceOf(Report report, const QDate& from, const QDate& to);

int ReportNumber(Report report);

// The title of the print: the statement's own text, with the date the list
// was built for where the statement prints one. header is the title label
// of the group windows (the group's name in capitals).
QString PrintTitle(Report report, const QDate& builtFor, const QString& header = {});

// The Printing columns of the list columns 1 on, and of the totals.
QStringList PrintColumns(Report report);
QStringList TotalColumns(Report report);

// The print of the lines (the cells of list columns 1 on, as shown) and the
// totals (as shown). The company block is read here; a failing read throws.
printing::PrintJob MakePrintJob(Report report, const QString& title, const QList<QStringList>& lines,
    const QStringList& totals);

} // namespace trialbalance
