/*
 * Wires the form's ID and name boxes to articleMaster through setupSimple, after setupUi has
 * created those boxes.
 */
#include "masters/windows/frmArticle.h"
#include "ui_frmArticle.h"

#include "ui/WindowRegistry.h"

REGISTER_WINDOW(frmArticle);

frmArticle::frmArticle(QWidget* parent) : SimpleMasterWindow(parent), ui(new Ui::frmArticle)
{
    ui->setupUi(this);
    setupSimple(masters::articleMaster(), {ui->txtArticleID, ui->txtArticleName}, {0, 967}, true);
}

frmArticle::~frmArticle()
{
    delete ui;
}
