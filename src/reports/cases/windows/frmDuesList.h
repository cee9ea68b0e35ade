#pragma once
// The dues list: the found cases with dues in the period (installments due
// from the from-date to the case's end less the installment receipts of that
// span), with the installments receivable, received and the balance; Print
// draws report 102, Party Wise report 103.

#include "reports/cases/windows/DuesListWindow.h"

namespace Ui {
class frmDuesList;
}

class frmDuesList : public DuesListWindow {
    Q_OBJECT
public:
    explicit frmDuesList(QWidget* parent = nullptr);
    ~frmDuesList() override;

    Ui::frmDuesList* form() const { return ui; }

    void PrintDuesList(int reportNumber);

protected:
    PrintOf printOf() const override;

private:
    Ui::frmDuesList* ui;
};
