#pragma once
// The detailed dues list: every found case with its balance before the
// period, its default before it, the due and receipt dates and amounts of
// the period, its balance at the end and its overdue charges as on the
// to-date; Print draws report 708.

#include "reports/cases/windows/DuesListWindow.h"

namespace Ui {
class frmDuesListDetailed;
}

class frmDuesListDetailed : public DuesListWindow {
    Q_OBJECT
public:
    explicit frmDuesListDetailed(QWidget* parent = nullptr);
    ~frmDuesListDetailed() override;

    Ui::frmDuesListDetailed* form() const { return ui; }

    // OK: the query with OK and Print disabled until the build has ended.
    void cmdOKClick();
    void PrintDetailedDuesList();
    // The same rows drawn by report 103 (the party-wise layout).
    void PrintDetailedDuesListPartyWise();

protected:
    PrintOf printOf() const override;

private:
    Ui::frmDuesListDetailed* ui;
};
