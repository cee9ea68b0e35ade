/*
 * Lists the running stock of a period and keeps the rows it was built from beside the dates they
 * belong to. OK copies the dates and the session on the GUI thread, a job builds rows and list
 * items from these copies, and a second callback puts both into the window. Print works from the
 * stored rows and dates and not from the pickers, so it needs an earlier listing that gave rows. A
 * double click or a key on a row goes through KeyedList to the case.
 */
#include "reports/accounts/windows/frmRuuningStockDetails.h"
#include "ui_frmRuuningStockDetails.h"

#include "ui/WindowRegistry.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "reports/accounts/windows/TaxStockList.h"
#include "reports/cases/windows/KeyedList.h"
#include "ui/BackgroundBuild.h"
#include "ui/BackgroundRelease.h"
#include "ui/DatePickers.h"
#include "ui/PeriodCheck.h"
#include "ui/ShowReport.h"
#include "ui/WindowKeys.h"

#include <QKeyEvent>

#include <utility>

using namespace accountreports;

REGISTER_WINDOW(frmRuuningStockDetails);

frmRuuningStockDetails::frmRuuningStockDetails(QWidget* parent)
    : ChildWindow(parent), ui(new Ui::frmRuuningStockDetails), m_build(new BackgroundBuild(this))
{
    ui->setupUi(this);
    m_build->setControls({ui->dtpFromDate, ui->dtpToDate, ui->cmdOK, ui->cmdPrint, ui->lv1});
    taxstocklist::setColumns(ui->lv1, RunningStockColumns());
    connect(ui->cmdOK, &QPushButton::clicked, this, [this] { FillRunningStockList(); });
    connect(ui->cmdPrint, &QPushButton::clicked, this, [this] { Print(); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    connect(ui->lv1, &QTreeWidget::itemDoubleClicked, this, [this] { OpenSelectedCase(); });
    KeyPreview::install(this, ui->cmdClose, [this](QKeyEvent* key) {
        return keyedlist::openOnKey(this, ui->lv1, key, [this] { OpenSelectedCase(); });
    });
}

frmRuuningStockDetails::~frmRuuningStockDetails()
{
    delete ui;
}

void frmRuuningStockDetails::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    if (!db::isOpen(db::CompanyDatabase))
        OpenCompanyDatabase();
    ui->dtpFromDate->setDate(SetPickerToFirstVoucherDate(ui->dtpFromDate));
    ui->dtpToDate->setDate(SetPickerToLastVoucherDate(ui->dtpToDate));
}

void frmRuuningStockDetails::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    // A window gets a show event each time it is shown again; the flag limits the placing to the
    // first, so a window the user has moved stays where it was put.
    if (!m_placed) {
        m_placed = true;
        placeChildWindow(this, QPoint(0, 1));
    }
}

void frmRuuningStockDetails::FillRunningStockList()
{
    if (!PeriodInOrder(ui->dtpFromDate, ui->dtpToDate))
        return;
    const QDate from = ui->dtpFromDate->date();
    const QDate to = ui->dtpToDate->date();
    // Read here and captured by value, so the job uses the session that was current at OK.
    const qint64 session = shared::CurrentSessionID;
    try {
        // The list's items are made on the worker too: every case is a line.
        struct Built {
            Rows rows;
            taxstocklist::Items items;
        };
        m_build->run<Built>(
            m_build->isLarge(from, to),
            [from, to, session] {
                Built b{BuildRunningStock(from, to, session), {}};
                b.items = taxstocklist::makeItems(RunningStockColumns(), b.rows);
                return b;
            },
            [this, from, to](Built& built) {
                // The new rows go into m_rows and the old ones come out in one step, to be freed
                // in the background. The dates change only here, together with the rows: a list
                // built for April still prints as April after the pickers are moved to May.
                releaseInBackground(std::exchange(m_rows, std::move(built.rows)));
                m_builtFrom = from;
                m_builtTo = to;
                taxstocklist::setItems(ui->lv1, built.items);
            });
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmRuuningStockDetails::Print()
{
    if (m_rows.isEmpty())
        return;
    // The job takes its own copies of the rows and dates, so a later listing can replace the
    // members without touching a printout under way.
    m_build->print(
        m_rows.size(),
        [rows = m_rows, from = m_builtFrom, to = m_builtTo] { return RunningStockPrint(rows, from, to).write(); },
        [] { printing::showReport(701); }, msg::Tail::TrailingBlank);
}

void frmRuuningStockDetails::OpenSelectedCase()
{
    keyedlist::openSelected(ui->lv1);
}
