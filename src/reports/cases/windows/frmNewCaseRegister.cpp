/*
 * Sets up the new-case register on the shared register window, adding two things: a choice of
 * cases taken from two check boxes, and an export to a workbook.
 */
#include "reports/cases/windows/frmNewCaseRegister.h"
#include "ui_frmNewCaseRegister.h"

#include "ui/WindowRegistry.h"
#include "platform/MessageBox.h"
#include "reports/cases/RegisterExports.h"
#include "reports/cases/windows/WorkbookExport.h"

REGISTER_WINDOW(frmNewCaseRegister);

frmNewCaseRegister::frmNewCaseRegister(QWidget* parent) : RegisterWindow(registers::NewCaseRegister(), parent), ui(new Ui::frmNewCaseRegister)
{
    ui->setupUi(this);
    bindFrame(false);
}

frmNewCaseRegister::~frmNewCaseRegister()
{
    delete ui;
}

registers::Query frmNewCaseRegister::currentQuery() const
{
    registers::Query q = RegisterWindow::currentQuery();
    // The base query is kept whole and just its choice replaced, so what the base class puts in
    // still counts.
    q.choice = registers::CaseChoiceOf(ui->chkPresentCases->isChecked(), ui->chkClosedCases->isChecked());
    return q;
}

void frmNewCaseRegister::exportList()
{
    // Rows and period are copied when the export is asked for, so the sheet function needs nothing
    // from the window.
    exportSheet([rows = shownRows(), from = listedFrom(), to = listedTo()] {
        return registers::NewCaseSheet(rows, from, to);
    }, QStringLiteral("NewCaseRegister"), msg::Tail::TrailingBlank);
}
