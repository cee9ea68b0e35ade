/*
 * Ties the payee form to payeeMaster, passing false as setupSimple's last argument where the
 * article window passes true.
 */
#include "masters/windows/frmPayee.h"
#include "ui_frmPayee.h"

#include "ui/WindowRegistry.h"

REGISTER_WINDOW(frmPayee);

frmPayee::frmPayee(QWidget* parent) : SimpleMasterWindow(parent), ui(new Ui::frmPayee)
{
    ui->setupUi(this);
    setupSimple(masters::payeeMaster(), {ui->txtPayeeID, ui->txtPayeeName}, {0, 967}, false);
}

frmPayee::~frmPayee()
{
    delete ui;
}
