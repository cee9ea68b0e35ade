#pragma once
// The defaulters list and the authority letter list: the cases chosen by two
// search pairs, in case number order (as text), with each installment fallen
// due on or before the as-on date of which something is still owed. Cases
// closed on or before the as-on date are left out; one closed later is listed
// as it stood then.
//
// The defaulters list shows the party's address and phones, the amount of the
// installment, what is owed of it and the days since it fell due, and the
// vehicle; the authority letter list what is owed with the charges raised on
// the installment (every expense voucher of it added up), the first guarantor
// and the vehicle. Both print through their report files over Printing of the
// company list.
//
// The rows are read by one statement (balances, closure, charges, party and
// case by the set forms of data/InstallmentSets.h) and come as register rows:
// the case's VoucherID as key, the list cells, and the amounts of the totals.

#include "reports/cases/CaseRegisters.h"

#include <QHash>

namespace defaulters {

enum class ArrearsKind { Defaulters, AuthorityLetter };

const registers::Definition& DefaultersList();
const registers::Definition& AuthorityLetterList();
const registers::Definition& DefinitionOf(ArrearsKind kind);

struct ArrearsQuery {
    QDate asOn;
    QList<registers::Search> searches; // defaulters: AccountName, CaseNo, DealerName; letters: AccountName, CaseNo
};

// Throws db::SqlError, or ProgramError for a search column not of the list's
// fixed entries.
QList<registers::Row> ReadArrears(ArrearsKind kind, const ArrearsQuery& query);

inline const QString kDefaultersReport = QStringLiteral("DefaulterParty");
inline const QString kAuthorityLetterReport = QStringLiteral("AuthorityLetter");

// "DEFAULTERS LIST FROM dd-MM-yyyy TO dd-MM-yyyy".
QString DefaultersPrintTitle(const QDate& from, const QDate& asOn);

// The defaulters printout over Printing of the company list: T16, n1 from 1,
// T1-T9 the cells, N2 and N3 the amounts, T11 the case's date, T12-T15 the
// vehicle, the company block. caseDates: the case dates by VoucherID
// (CaseDates).
printing::PrintJob DefaultersPrint(const QList<registers::Row>& rows, const QDate& from, const QDate& asOn,
    const QHash<qint64, QString>& caseDates, const printing::CompanyBlock& company);
// The dates ("dd-MM-yyyy") of the cases of the rows; a case without its row
// is not in the result.
QHash<qint64, QString> CaseDates(const QList<registers::Row>& rows);

// What the letters demand of a case: over every row of the case, what is owed
// with the penal, bounce and collection charges (not the BIA interest).
double GetCaseLetterTotal(const QList<registers::Row>& rows, qint64 caseId);

// The letters over Printing of the company list: one row per list row, n1
// from 1, the cells, T23 the as-on date, N2-N6 what is owed and the charges,
// N7 their sum, T31 the case's total, the company block.
printing::PrintJob AuthorityLetterPrint(const QList<registers::Row>& rows, const QDate& asOn,
    const printing::CompanyBlock& company);

} // namespace defaulters
