#pragma once
// The detailed installment dues list: every installment of the live cases
// falling due in a period, with what was received against it and the
// references of the receipts that paid it, narrowed by two search pairs and
// the dealer, paged or whole; Print draws report 108 over the rows shown.

#include "reports/cases/InstallmentDuesLists.h"
#include "reports/cases/windows/RegisterWindow.h"

namespace Ui {
class frmInstallmentDuesListDetailed;
}

class frmInstallmentDuesListDetailed : public RegisterWindow {
    Q_OBJECT
public:
    explicit frmInstallmentDuesListDetailed(QWidget* parent = nullptr);
    ~frmInstallmentDuesListDetailed() override;

    Ui::frmInstallmentDuesListDetailed* form() const { return ui; }

protected:
    RowsReader rowsReader(const registers::Query& query) override;
    bool readsInItsMoment() const override { return true; }
    Printout printout(const QList<registers::Row>& rows, const QDate& from, const QDate& to) override;
    bool printErrorHasTrailingBlank() const override { return false; }

private:
    Ui::frmInstallmentDuesListDetailed* ui;
};
