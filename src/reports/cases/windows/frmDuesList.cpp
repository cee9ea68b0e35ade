/*
 * Connects the dues form to the shared dues window, which runs the query and prints; this class
 * chooses the list kind, the report numbers and the print.
 */
#include "reports/cases/windows/frmDuesList.h"
#include "ui_frmDuesList.h"

#include "ui/WindowRegistry.h"

REGISTER_WINDOW(frmDuesList);

frmDuesList::frmDuesList(QWidget* parent) : DuesListWindow(dues::ListKind::Dues, parent), ui(new Ui::frmDuesList)
{
    ui->setupUi(this);
    bindFrame();
    connect(ui->cmdOK, &QPushButton::clicked, this, [this] { RunCaseQuery(); });
    // Both print buttons go through the same routine and differ in the report number alone.
    connect(ui->cmdPrint, &QPushButton::clicked, this, [this] { PrintDuesList(dues::kDuesReport); });
    connect(ui->cmdPartyWise, &QPushButton::clicked, this, [this] { PrintDuesList(dues::kDuesPartyWiseReport); });
}

frmDuesList::~frmDuesList()
{
    delete ui;
}

void frmDuesList::PrintDuesList(int reportNumber)
{
    printList(reportNumber);
}

DuesListWindow::PrintOf frmDuesList::printOf() const
{
    // Returns a pointer to the function, not a finished print; the base class makes the call.
    return &dues::DuesListPrint;
}
