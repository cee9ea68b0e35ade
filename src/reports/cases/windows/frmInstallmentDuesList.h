#pragma once
// The installment dues list: the unpaid installments of live cases falling
// due in a period, narrowed by two search pairs, dealer, salesman and a
// balance range, one page of 18 at a time ("Enable Fast Search") or all at
// once; Print draws report 108 over the rows shown.

#include "reports/cases/InstallmentDuesLists.h"
#include "reports/cases/windows/RegisterWindow.h"

namespace Ui {
class frmInstallmentDuesList;
}

class frmInstallmentDuesList : public RegisterWindow {
    Q_OBJECT
public:
    explicit frmInstallmentDuesList(QWidget* parent = nullptr);
    ~frmInstallmentDuesList() override;

    Ui::frmInstallmentDuesList* form() const { return ui; }

protected:
    bool readyToList() override;
    RowsReader rowsReader(const registers::Query& query) override;
    Printout printout(const QList<registers::Row>& rows, const QDate& from, const QDate& to) override;

private:
    Ui::frmInstallmentDuesList* ui;
};
