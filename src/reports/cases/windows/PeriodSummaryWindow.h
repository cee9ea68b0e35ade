#pragma once
// The frame of the three period summaries of every case (unearned charges,
// hire money details, overall balances): the register window frame with the
// heading in lblGroup, the rows and the print of the summary.

#include "reports/cases/windows/RegisterWindow.h"

#include <functional>

class PeriodSummaryWindow : public RegisterWindow {
    Q_OBJECT
public:
    using Rows = std::function<QList<registers::Row>(const QDate& from, const QDate& to)>;
    using Print = std::function<printing::PrintJob(const QList<registers::Row>&, const QDate& from, const QDate& to,
        const printing::CompanyBlock&)>;

protected:
    PeriodSummaryWindow(const registers::Definition& def, Rows rows, Print print, QWidget* parent = nullptr);
    // After setupUi: the frame, and the heading label.
    void bindSummary();

    RowsReader rowsReader(const registers::Query& query) override;
    Printout printout(const QList<registers::Row>& rows, const QDate& from, const QDate& to) override;
    bool printErrorHasTrailingBlank() const override { return false; }

private:
    Rows m_rowsOf;
    Print m_printOf;
};
