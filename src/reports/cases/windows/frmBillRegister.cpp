/*
 * Shows the salesman bills through the register frame and exports them as a sheet instead of
 * printing a report. The constructor prepares the boxes and the list before binding them to the
 * frame. exportList() then hands over a closure that builds the sheet.
 */
#include "reports/cases/windows/frmBillRegister.h"
#include "ui_frmBillRegister.h"

#include "ui/WindowRegistry.h"
#include "data/DbModule.h"
#include "platform/MessageBox.h"
#include "reports/cases/RegisterExports.h"
#include "reports/cases/windows/WorkbookExport.h"
#include "ui/ComboFill.h"
#include "ui/KeyFilter.h"

#include <QTreeWidget>

REGISTER_WINDOW(frmBillRegister);

frmBillRegister::frmBillRegister(QWidget* parent) : RegisterWindow(registers::BillRegister(), parent), ui(new Ui::frmBillRegister)
{
    ui->setupUi(this);
    KeyFilter::install(ui->txtSearch, FilterQuoteKey);
    KeyFilter::install(ui->txtSearch1, FilterQuoteKey);
    // The row lines are in place before the first fill and stay while the rows change.
    ui->lv1->addTopLevelItem(new QTreeWidgetItem);
    DrawListRowLines(ui->lv1, false, QColor(237, 243, 243));
    // Removes the blank row that was added just for drawing the lines.
    ui->lv1->clear();
    bindFrame(false);
}

frmBillRegister::~frmBillRegister()
{
    delete ui;
}

void frmBillRegister::exportList()
{
    // The shown rows are copied into the closure, so the sheet keeps them even if the list changes
    // before it is built.
    exportSheet([rows = shownRows()] { return registers::BillSheet(rows); }, QStringLiteral("BillRegister"),
        msg::Tail::Standard);
}
