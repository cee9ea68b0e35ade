#pragma once
// The authority letter list: as on a date, what the live cases chosen by two
// search pairs still owe, installment by installment, with the charges
// raised on each; each keystroke in a search box lists again. Print writes
// the letters into Printing of the company list and shows the
// AuthorityLetter report.

#include "reports/cases/DefaultersLists.h"
#include "reports/cases/windows/RegisterWindow.h"

namespace Ui {
class frmAuthorityLetter;
}

class frmAuthorityLetter : public RegisterWindow {
    Q_OBJECT
public:
    explicit frmAuthorityLetter(QWidget* parent = nullptr);
    ~frmAuthorityLetter() override;

    Ui::frmAuthorityLetter* form() const { return ui; }

protected:
    RowsReader rowsReader(const registers::Query& query) override;
    Printout printout(const QList<registers::Row>& rows, const QDate& from, const QDate& to) override;

private:
    Ui::frmAuthorityLetter* ui;
};
