#pragma once
// The status report of the session's cases as on a date: hire charges, their
// pattern, rebate, received and to come, loan, defaulters and overdue
// charges, with four totals. The list is rebuilt by OK and at every change of
// the search text; the label under the list shows the closing date of the
// selected case; Print draws report 709.

#include "reports/cases/windows/RegisterWindow.h"

namespace Ui {
class frmStatusReport;
}

class frmStatusReport : public RegisterWindow {
    Q_OBJECT
public:
    explicit frmStatusReport(QWidget* parent = nullptr);
    ~frmStatusReport() override;

    Ui::frmStatusReport* form() const { return ui; }

protected:
    RowsReader rowsReader(const registers::Query& query) override;
    Printout printout(const QList<registers::Row>& rows, const QDate& from, const QDate& to) override;

private:
    Ui::frmStatusReport* ui;
};
