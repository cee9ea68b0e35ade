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
    return [rows = m_rowsOf, from = query.from, to = query.to] { return rows(from, to); };
}

void PeriodSummaryWindow::printRows(const QList<registers::Row>& rows, const QDate& from, const QDate& to)
{
    const printing::PrintJob job = m_printOf(rows, from, to, printing::readCompanyBlock());
    if (job.write())
        printing::showReport(definition().reportNumber);
}
