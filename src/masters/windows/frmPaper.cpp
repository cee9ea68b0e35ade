/*
 * The boxes exist only once setupUi has run, so setupSimple receives them, with paperMaster, after
 * that.
 */
#include "masters/windows/frmPaper.h"
#include "ui_frmPaper.h"

#include "ui/WindowRegistry.h"

REGISTER_WINDOW(frmPaper);

frmPaper::frmPaper(QWidget* parent) : SimpleMasterWindow(parent), ui(new Ui::frmPaper)
{
    ui->setupUi(this);
    setupSimple(masters::paperMaster(), {ui->txtPaperID, ui->txtPaperName}, {0, 967}, true);
}

frmPaper::~frmPaper()
{
    delete ui;
}
