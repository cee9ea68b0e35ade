#pragma once
// The case report window: the case's installments due in the period with
// the payable amount, charges, receipts and references; printed as report
// 707 and as the letter.

#include "reports/cases/CaseReports.h"
#include "reports/cases/windows/CaseReportFrame.h"

class TextRowsModel;

namespace Ui {
class frmCaseReport;
}

class frmCaseReport : public CaseReportFrame {
    Q_OBJECT
public:
    explicit frmCaseReport(QWidget* parent = nullptr);
    ~frmCaseReport() override;

    void Print() override;
    // cmdLetter: the letter over the company list's Printing.
    void Letter();
    TextRowsModel* listModel() const { return m_model; }

protected:
    void build() override;
    void clearList() override;

private:
    Ui::frmCaseReport* ui;
    TextRowsModel* m_model = nullptr;
    casereports::CaseReport m_report;
};
