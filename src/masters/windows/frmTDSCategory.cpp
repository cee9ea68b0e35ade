/*
 * Connects a four-box form to tdsCategoryMaster: setupUi creates the boxes, then setupSimple
 * receives them with a list of as many numbers.
 */
#include "masters/windows/frmTDSCategory.h"
#include "ui_frmTDSCategory.h"

#include "ui/WindowRegistry.h"

REGISTER_WINDOW(frmTDSCategory);

frmTDSCategory::frmTDSCategory(QWidget* parent) : SimpleMasterWindow(parent), ui(new Ui::frmTDSCategory)
{
    ui->setupUi(this);
    setupSimple(masters::tdsCategoryMaster(),
        {ui->txtTDSCategoryID, ui->txtTDSCategoryName, ui->txtSection, ui->txtCode}, {0, 700, 133, 133}, false);
}

frmTDSCategory::~frmTDSCategory()
{
    delete ui;
}
