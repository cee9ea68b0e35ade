/*
 * Builds a collection table whose columns depend on the chosen mode and on the financial year.
 * Each option, the check box, OK and the search text lead to ListCollection, which reads the year
 * first, copies the inputs and hands the building to m_build. The finished rows, list items,
 * columns and captions are taken over together, and Print uses the stored rows and captions with
 * the header label.
 */
#include "reports/accounts/windows/frmSaleGroupWise.h"
#include "ui_frmSaleGroupWise.h"

#include "ui/WindowRegistry.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "reports/accounts/windows/TaxStockList.h"
#include "ui/BackgroundBuild.h"
#include "ui/BackgroundRelease.h"
#include "ui/ShowReport.h"
#include "ui/WindowKeys.h"

#include <utility>

using namespace accountreports;

REGISTER_WINDOW(frmSaleGroupWise);

frmSaleGroupWise::frmSaleGroupWise(QWidget* parent)
    : ChildWindow(parent), ui(new Ui::frmSaleGroupWise), m_build(new BackgroundBuild(this))
{
    ui->setupUi(this);
    // The search box stays open for typing while a build runs.
    m_build->setControls(
        {ui->optGroupWise, ui->optPartyWise, ui->optCaseWise, ui->chkShow, ui->cmdOK, ui->cmdPrint, ui->lv1});
    // The clicked signal comes from the user's click and not from setChecked, and once per click;
    // toggled would also fire for the option being switched off and list twice.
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
    // An empty header keeps the label's own text. Print passes the label's text on, so a header
    // given here also appears in the printout.
    if (!request.header.isEmpty())
        setHeaderText(ui->lblHeader, request.header);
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
    // Group-wise is also the answer when no option is checked.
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
        // Without a year there are no columns to build, so the last listing goes as well; with
        // m_rows empty Print does nothing.
        m_rows.clear();
        m_captions.clear();
        ui->lv1->clear();
        msg::standardError(e);
        return;
    }
    // The year's collection is read, and its lines made, on a worker when
    // the year's books are large.
    struct Built {
        Rows rows;
        taxstocklist::Items items;
    };
    const bool onlyWithCollection = ui->chkShow->isChecked();
    const QString search = ui->txtSearch->text();
    // A copy for the callbacks, since m_keyCaption changes at once when another mode is listed
    // while this build runs.
    const QString keyCaption = m_keyCaption;
    try {
        m_build->run<Built>(
            m_build->isLarge(year.start, year.end),
            [mode, onlyWithCollection, search, year, keyCaption] {
                Built b{BuildCollection(mode, onlyWithCollection, search, year), {}};
                b.items = taxstocklist::makeItems(CollectionColumns(keyCaption, year), b.rows);
                return b;
            },
            [this, year, keyCaption](Built& built) {
                // The items were made for the columns of this same key caption and year, so the
                // columns are set from the same two values before the items go in.
                taxstocklist::setColumns(ui->lv1, CollectionColumns(keyCaption, year));
                taxstocklist::setItems(ui->lv1, built.items);
                releaseInBackground(std::exchange(m_rows, std::move(built.rows)));
                m_captions = CollectionCaptions(keyCaption, year);
            });
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmSaleGroupWise::Print()
{
    if (m_rows.isEmpty())
        return;
    try {
        // Written within this call and not through m_build; the report is shown only if write()
        // returns true.
        if (CollectionPrint(m_rows, m_captions, ui->lblHeader->text()).write())
            printing::showReport(46);
    } catch (const std::exception& e) {
        msg::standardError(e, msg::Tail::TrailingBlank);
    }
}
