#pragma once
// The case statement window: every posting of the party's account in the
// period with the details of its voucher and the running balance; a line
// opens its voucher; printed as report 706.

#include "reports/cases/CaseReports.h"
#include "reports/cases/windows/CaseReportFrame.h"

class TextRowsModel;

namespace Ui {
class frmCaseStatement;
}

class frmCaseStatement : public CaseReportFrame {
    Q_OBJECT
public:
    explicit frmCaseStatement(QWidget* parent = nullptr);
    ~frmCaseStatement() override;

    void Print() override;
    void ListDoubleClicked() override;
    TextRowsModel* listModel() const { return m_model; }

protected:
    void build() override;
    void clearList() override;

private:
    Ui::frmCaseStatement* ui;
    TextRowsModel* m_model = nullptr;
    casereports::CaseStatement m_report;
};
