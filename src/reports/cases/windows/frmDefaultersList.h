#pragma once
// The defaulters list: as on a date, every installment fallen due of which
// something is still owed, of the live cases chosen by two search pairs; each
// keystroke in a search box lists again. Print writes the rows into Printing
// of the company list and shows the DefaulterParty report.

#include "reports/cases/DefaultersLists.h"
#include "reports/cases/windows/RegisterWindow.h"

namespace Ui {
class frmDefaultersList;
}

class frmDefaultersList : public RegisterWindow {
    Q_OBJECT
public:
    explicit frmDefaultersList(QWidget* parent = nullptr);
    ~frmDefaultersList() override;

    Ui::frmDefaultersList* form() const { return ui; }

protected:
    RowsReader rowsReader(const registers::Query& query) override;
    Printout printout(const QList<registers::Row>& rows, const QDate& from, const QDate& to) override;

private:
    Ui::frmDefaultersList* ui;
};
