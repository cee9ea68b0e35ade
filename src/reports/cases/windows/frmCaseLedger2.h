#pragma once
// The case ledger window: the dues and installment receipts of the case in
// the period merged by date, with the opening, the running balance and the
// totals; printed as report 107.

#include "reports/cases/CaseReports.h"
#include "reports/cases/windows/CaseReportFrame.h"

class TextRowsModel;

namespace Ui {
class frmCaseLedger2;
}

class frmCaseLedger2 : public CaseReportFrame {
    Q_OBJECT
public:
    explicit frmCaseLedger2(QWidget* parent = nullptr);
    ~frmCaseLedger2() override;

    void Print() override;
    TextRowsModel* listModel() const { return m_model; }

protected:
    void build() override;
    void clearList() override;

private:
    Ui::frmCaseLedger2* ui;
    TextRowsModel* m_model = nullptr;
    casereports::CaseLedger m_report;
};
