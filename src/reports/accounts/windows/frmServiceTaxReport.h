#pragma once
// The service tax report window: a period, two column choosers with their
// search texts, OK to list the installments with their interest parts and
// service tax and the two totals, Print (report 106) and a row opening its
// case. A large period is listed off the GUI thread (BackgroundBuild).

#include "reports/accounts/ServiceTaxReport.h"
#include "ui/ChildWindow.h"

class BackgroundBuild;
class QKeyEvent;

namespace Ui {
class frmServiceTaxReport;
}

class frmServiceTaxReport : public ChildWindow {
    Q_OBJECT
public:
    explicit frmServiceTaxReport(QWidget* parent = nullptr);
    ~frmServiceTaxReport() override;

    void openWith(const OpenRequest& request) override;

    // OK: a failing build shows the standard error box and keeps the list.
    void FillServiceTaxList();
    // The rows and dates of the last build; nothing with an empty list.
    void Print();
    void OpenSelectedCase();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Ui::frmServiceTaxReport* ui;
    BackgroundBuild* m_build;
    accountreports::Rows m_rows;
    QDate m_builtFrom;
    QDate m_builtTo;
    bool m_placed = false;
};
