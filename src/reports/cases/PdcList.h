#pragma once
// The post-dated cheque list: the cheques of the cases whose date falls in a
// period, found by the starts of the party name, the case number and the
// cheque number, in case-number then cheque-date order; each with the
// party's city and phone and, as its amount, the case's regular installment
// (InstallmentRest). Listed in pages of 20 or whole, with the total of the
// amounts listed, and exported to a spreadsheet.
//
// One statement reads every line with its party and case columns; a page is
// a slice of the lines kept.

#include "data/Figure.h"
#include "platform/Spreadsheet.h"

#include <QDate>
#include <QList>
#include <QSharedData>
#include <QString>
#include <QStringList>

namespace pdc {

inline constexpr int kRowsPerPage = 20;

struct PdcSearch {
    QDate from;
    QDate to;
    QString party;    // AccountName starts with
    QString caseNo;   // CaseNo starts with
    QString chequeNo; // PDCNo starts with
};

// The cells that a case's cheques show alike: its number, party, city and
// phone and the amount's text. One record serves the lines of a case that
// follow one another.
struct PdcCaseCells : QSharedData {
    QString caseNo, party, city, phone, amount;
};

// A line of the list, held compactly (a span of years lists a few hundred
// thousand): its own date and cheque number, the case's cells shared.
struct PdcLine {
    qint64 voucherId = 0; // the case
    Figure amount;        // the case's InstallmentRest
    QString chequeDate;   // as shown
    QString chequeNo;
    QExplicitlySharedDataPointer<PdcCaseCells> caseCells;

    // The cell of column 0..6: "Cheque Date", "Case No", "Party", "City",
    // "Phone", "Cheque No.", "Chq Amt." (empty out of range).
    QString cell(int column) const;
    QStringList cells() const;
    // A line of those seven cells.
    static PdcLine fromCells(qint64 voucherId, const QStringList& cells, const Figure& amount);
};

// The list's headings after the hidden key column.
const QStringList& PdcHeadings();

// The date both of the window's period boxes start at: today.
inline QDate StartDate()
{
    return QDate::currentDate();
}
// The cheques of the `years` up to the window's start date (its To date as
// the window opens), every box empty: the long list as the clerk asks for
// it, by typing only the From date.
inline PdcSearch YearsUpToStart(int years)
{
    const QDate to = StartDate();
    return {to.addYears(-years).addDays(1), to, {}, {}, {}};
}

// The cheques of the search, in list order. Rows without a party name, case
// number or cheque number, or without a cheque date, are never listed.
// Throws db::SqlError.
QList<PdcLine> LoadPdcList(const PdcSearch& search);

// The total of the lines' amounts, rounded to 2 decimals (Null when one is
// Null), and as the box shows it ("0.00", empty for Null).
Figure PdcTotal(const QList<PdcLine>& lines);
QString PdcTotalText(const Figure& total);

// The export of the lines listed: row 1 "PDC ", "LIST", "FROM: ", the
// from-date, " To: ", the to-date; row 3 the headings; the lines from row 4,
// the cheque date as text and the amount as a number. Every cell bold.
spreadsheet::Sheet PdcSheet(const QList<PdcLine>& lines, const QDate& from, const QDate& to);

} // namespace pdc

// A list of years' cheques grows by moving its lines' bytes.
Q_DECLARE_TYPEINFO(pdc::PdcLine, Q_RELOCATABLE_TYPE);
