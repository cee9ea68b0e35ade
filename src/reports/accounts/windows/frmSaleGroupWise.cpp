#include "reports/accounts/windows/frmSaleGroupWise.h"
#include "ui_frmSaleGroupWise.h"

#include "app/WindowRegistry.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "reports/accounts/windows/TaxStockList.h"
#include "ui/ShowReport.h"
#include "ui/WindowKeys.h"

using namespace accountreports;

REGISTER_WINDOW(frmSaleGroupWise);

frmSaleGroupWise::frmSaleGroupWise(QWidget* parent) : ChildWindow(parent), ui(new Ui::frmSaleGroupWise)
{
    ui->setupUi(this);
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(ui->optGroupWise), static_cast<QAbstractButton*>(ui->optPartyWise),
             static_cast<QAbstractButton*>(ui->optCaseWise), static_cast<QAbstractButton*>(ui->chkShow),
             static_cast<QAbstractButton*>(ui->cmdOK)})
        connect(b, &QAbstractButton::clicked, this, [this] { ListCollection(); });
    connect(ui->txtSearch, &QLineEdit::textChanged, this, [this] { ListCollection(); });
    connect(ui->cmdPrint, &QPushButton::clicked, this, [this] { Print(); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    ui->lv1->setRootIsDecorated(false);
    KeyPreview::install(this, ui->cmdClose);
}

frmSaleGroupWise::~frmSaleGroupWise()
{
    delete ui;
}

void frmSaleGroupWise::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    if (!request.header.isEmpty())
        ui->lblHeader->setText(request.header);
    if (!db::isOpen(db::CompanyDatabase))
        OpenCompanyDatabase();
}

void frmSaleGroupWise::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        placeChildWindow(this, QPoint(0, 1));
    }
}

CollectionMode frmSaleGroupWise::selectedMode() const
{
    if (ui->optPartyWise->isChecked())
        return CollectionMode::PartyWise;
    if (ui->optCaseWise->isChecked())
        return CollectionMode::CaseWise;
    return CollectionMode::GroupWise;
}

void frmSaleGroupWise::ListCollection()
{
    const CollectionMode mode = selectedMode();
    m_keyCaption = CollectionKeyCaption(mode);
    CollectionYear year;
    try {
        year = ReadCollectionYear();
    } catch (const std::exception& e) {
        m_rows.clear();
        m_captions.clear();
        ui->lv1->clear();
        msg::standardError(e);
        return;
    }
    try {
        Rows rows = BuildCollection(mode, ui->chkShow->isChecked(), ui->txtSearch->text(), year);
        const QList<Column> columns = CollectionColumns(m_keyCaption, year);
        taxstocklist::setColumns(ui->lv1, columns);
        taxstocklist::setRows(ui->lv1, columns, rows);
        m_rows = std::move(rows);
        m_captions = CollectionCaptions(m_keyCaption, year);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmSaleGroupWise::Print()
{
    if (m_rows.isEmpty())
        return;
    try {
        if (CollectionPrint(m_rows, m_captions, ui->lblHeader->text()).write())
            printing::showReport(46);
    } catch (const std::exception& e) {
        msg::standardError(e, msg::Tail::TrailingBlank);
    }
}
