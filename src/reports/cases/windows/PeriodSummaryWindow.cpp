/*
 * Plugs a summary's own row reader and print function into the register window frame, which does
 * the listing, totals and printing.
 */
#include "reports/cases/windows/PeriodSummaryWindow.h"

#include "reports/ReportLibrary.h"
#include "ui/ShowReport.h"

#include <QLabel>

PeriodSummaryWindow::PeriodSummaryWindow(const registers::Definition& def, Rows rows, Print print, QWidget* parent)
    : RegisterWindow(def, parent), m_rowsOf(std::move(rows)), m_printOf(std::move(print))
{
}

void PeriodSummaryWindow::bindSummary()
{
    bindFrame(false);
    if (auto* heading = findChild<QLabel*>(QStringLiteral("lblGroup")))
        heading->setText(definition().header);
}

RegisterWindow::RowsReader PeriodSummaryWindow::rowsReader(const registers::Query& query)
{
    // The function and both dates are copied, so the reader touches no control when it runs off
    // the GUI thread; the query's searches are not used.
    return [rows = m_rowsOf, from = query.from, to = query.to] { return rows(from, to); };
}

RegisterWindow::Printout PeriodSummaryWindow::printout(
    const QList<registers::Row>& rows, const QDate& from, const QDate& to)
{
    return {[print = m_printOf, rows, from, to] { return print(rows, from, to, printing::readCompanyBlock()).write(); },
        [number = definition().reportNumber] { printing::showReport(number); }};
}
