/*
 * Sets up the shared dues window for the detailed list and supplies its print. Query and printing
 * stay in the base class, which gets the report number from the print methods here and the print
 * function from printOf().
 */
#include "reports/cases/windows/frmDuesListDetailed.h"
#include "ui_frmDuesListDetailed.h"

#include "ui/WindowRegistry.h"

REGISTER_WINDOW(frmDuesListDetailed);

frmDuesListDetailed::frmDuesListDetailed(QWidget* parent)
    : DuesListWindow(dues::ListKind::Detailed, parent), ui(new Ui::frmDuesListDetailed)
{
    ui->setupUi(this);
    bindFrame();
    connect(ui->cmdOK, &QPushButton::clicked, this, [this] { cmdOKClick(); });
    connect(ui->cmdPrint, &QPushButton::clicked, this, [this] { PrintDetailedDuesList(); });
}

frmDuesListDetailed::~frmDuesListDetailed()
{
    delete ui;
}

void frmDuesListDetailed::cmdOKClick()
{
    // OK and Print are greyed while a large list is built.
    RunCaseQuery();
}

void frmDuesListDetailed::PrintDetailedDuesList()
{
    printList(dues::kDetailedReport);
}

void frmDuesListDetailed::PrintDetailedDuesListPartyWise()
{
    // printOf() does not depend on the report number, so the party-wise layout has the same print
    // function as the detailed one.
    printList(dues::kDuesPartyWiseReport);
}

DuesListWindow::PrintOf frmDuesListDetailed::printOf() const
{
    return &dues::DetailedDuesListPrint;
}
