#pragma once
// The EMI report window: a case found by its number, every installment of its
// schedule with the first receipt, the days late and the interest at the typed
// rate, four totals, the print (report 710) and a new closure window.

#include "reports/cases/CaseReports.h"
#include "ui/ChildWindow.h"

class TextRowsModel;

namespace Ui {
class frmCaseEMIReport;
}

class frmCaseEMIReport : public ChildWindow {
    Q_OBJECT
public:
    explicit frmCaseEMIReport(QWidget* parent = nullptr);
    ~frmCaseEMIReport() override;

    // cmdOK: the case lookup, then the list.
    void OkClicked();
    void FillEMIList();
    void PrintClicked();
    // cmfFulFinall: a closure window for a new closure.
    void FullAndFinal();

    TextRowsModel* listModel() const { return m_model; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    Ui::frmCaseEMIReport* ui;
    TextRowsModel* m_model = nullptr;
    casereports::FoundCase m_case;
    casereports::EmiReport m_report;
    bool m_placed = false;
};
