#pragma once
// The installment dues lists: the installments of new and old cases falling
// due in a period, of cases not closed by its to-date, narrowed by two search pairs
// on Installments, the start of the case's dealer and (plain list) salesman
// name. The plain list shows only what is still owed, within a balance range;
// the detailed list shows every installment with the references of the
// receipts that paid it.
//
// The rows are read by one statement (balances, closure, party and case by
// the set forms of data/InstallmentSets.h) and come as register rows: the
// case's VoucherID as key, the list cells, and the amounts of the three
// totals (installment amount, received, balance).

#include "reports/cases/CaseRegisters.h"

namespace installmentdues {

enum class DuesKind {
    Plain,    // unpaid installments within the balance range
    Detailed, // every installment, with its receipt references
};

const registers::Definition& InstallmentDuesList();
const registers::Definition& InstallmentDuesListDetailed();
const registers::Definition& DefinitionOf(DuesKind kind);

inline const QString kMaxBelowMin = QStringLiteral("Max Value Must be Greater than Min Value");

// The balance range as typed in txtMin and txtMax (an empty box sets no bound).
struct BalanceRange {
    QString min;
    QString max;
};
// Both bounds set and the maximum below the minimum.
bool RangeContradicts(const BalanceRange& range);
// The rounded balance lies in the range (bounds included).
bool InRange(const BalanceRange& range, double roundedBalance);

struct DuesQuery {
    QDate from;
    QDate to;
    QList<registers::Search> searches; // columns AccountName, CaseNo or InstallmentNo
    QString dealer;                    // start of the case's DealerName; empty: any
    QString salesman;                  // start of the case's OT1; empty: any (plain list)
    BalanceRange range;                // plain list
};

// The rows of the list, in case number, installment number order. Throws
// db::SqlError, or ProgramError for a search column not of the fixed list.
QList<registers::Row> ReadInstallmentDues(DuesKind kind, const DuesQuery& query);

// "INSTALLMENT DUES LIST FROM dd-MM-yyyy TO dd-MM-yyyy".
QString DuesPrintTitle(const QDate& from, const QDate& to);

// Report 108 of the rows: n1 the row's position from 1, T1-T7 date to city,
// N2-N4 the three amounts, T8-T11 the guarantors, the company block.
printing::PrintJob DuesPrint(DuesKind kind, const QList<registers::Row>& rows, const QDate& from, const QDate& to,
    const printing::CompanyBlock& company);

inline constexpr int kDuesReportNumber = 108;

} // namespace installmentdues
