/*
 * Looks up a case by its number, builds its installment report and keeps the result for printing.
 * OkClicked() stores the case in m_case and calls FillEMIList(), which fills the list and the
 * totals and leaves the report in m_report. PrintClicked() prints m_report and does not build
 * again, so the list and m_report have to be cleared and filled together.
 */
#include "reports/cases/windows/frmCaseEMIReport.h"
#include "ui_frmCaseEMIReport.h"

#include "ui/WindowRegistry.h"
#include "platform/MessageBox.h"
#include "reports/accounts/windows/TextRowsModel.h"
#include "ui/ShowReport.h"
#include "ui/WindowKeys.h"

// The parentheses around the traits keep the comma inside the braces from splitting the macro's
// argument in two.
REGISTER_WINDOW_TRAITS(frmCaseEMIReport, (WindowTraits{true, true}));

namespace {
// Converts twips to pixels at 15 to the pixel (1440 to the inch, 96 dpi). Integer division drops
// the remainder: 1500 gives 100, 2500 gives 166.
int px(int twips)
{
    return twips / 15;
}
} // namespace

frmCaseEMIReport::frmCaseEMIReport(QWidget* parent) : ChildWindow(parent), ui(new Ui::frmCaseEMIReport)
{
    ui->setupUi(this);
    ui->fraVoucherID->hide();
    const Qt::Alignment L = Qt::AlignLeft, R = Qt::AlignRight;
    m_model = new TextRowsModel({{QStringLiteral("EMI No."), L, px(1500)}, {QStringLiteral("EMI Date"), L, px(2000)},
                                    {QStringLiteral("EMI Amt"), R, px(2000)}, {QStringLiteral("Reciept Dt."), R, px(2000)},
                                    {QStringLiteral("Receipt Amt"), R, px(2000)}, {QStringLiteral("Balance"), R, px(2500)},
                                    {QStringLiteral("Days"), R, px(1000)}, {QStringLiteral("Interest"), L, px(1500)}},
        this);
    showRowsModel(ui->lv1, m_model);
    // OkClicked() greys OK after a lookup; editing the number enables it again.
    connect(ui->txtCaseNo, &QLineEdit::textChanged, this, [this] { ui->cmdOK->setEnabled(true); });
    connect(ui->cmdOK, &QPushButton::clicked, this, [this] { OkClicked(); });
    connect(ui->cmdPrint, &QPushButton::clicked, this, [this] { PrintClicked(); });
    connect(ui->cmfFulFinall, &QPushButton::clicked, this, [this] { FullAndFinal(); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    KeyPreview::install(this, ui->cmdClose);
}

frmCaseEMIReport::~frmCaseEMIReport()
{
    // Frees just the struct of widget pointers; the widgets are children of the window and go with
    // it.
    delete ui;
}

void frmCaseEMIReport::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    // Qt sends a show event each time the window is shown again; the flag limits placing and focus
    // to the first, so a window the user has moved stays put.
    if (!m_placed) {
        m_placed = true;
        placeChildWindow(this, QPoint(0, 1));
        // Opens ready for the case number.
        ui->txtCaseNo->setFocus(Qt::OtherFocusReason);
    }
}

// An unknown number brings a message and leaves m_case and the list as they were. Both outcomes
// grey OK, but an error caught here returns first, so OK stays enabled for another try.
void frmCaseEMIReport::OkClicked()
{
    try {
        if (const auto c = casereports::FindCase(ui->txtCaseNo->text())) {
            m_case = *c;
            ui->txtVoucherID->setText(QString::number(c->voucherId));
            ui->txtName->setText(c->accountName);
            ui->txtDate->setText(c->date);
            ui->txtDisbursment->setText(c->disbursment);
            ui->txtAgreedAmt->setText(c->agreedValue);
            FillEMIList();
        } else {
            msg::show(casereports::kNoCaseText, msg::Buttons::Ok, msg::Icon::Information, casereports::kInvalidCaseTitle);
            ui->txtCaseNo->setFocus(Qt::OtherFocusReason);
        }
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    ui->cmdOK->setEnabled(false);
}

void frmCaseEMIReport::FillEMIList()
{
    // List and report are emptied before the build, so if it throws, PrintClicked() finds no rows
    // and does nothing.
    m_model->clear();
    m_report = {};
    try {
        casereports::FoundCase c = m_case;
        // The voucher id comes from the text box, not from m_case; the rest of the case is used as
        // it was found.
        c.voucherId = qint64(casereports::LeadingNumber(ui->txtVoucherID->text()));
        casereports::EmiReport r = casereports::BuildEmiReport(c, ui->txtInterestRate->text());
        m_model->setRows(r.rows);
        ui->txtTotalDr->setText(r.totalDue);
        ui->txtTotalCr->setText(r.totalRealised);
        ui->txtV3->setText(r.pending);
        ui->txtV4->setText(r.interest);
        // Moved last, because the list and the boxes above still read from r.
        m_report = std::move(r);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmCaseEMIReport::PrintClicked()
{
    if (m_model->rowCount() == 0)
        return;
    try {
        // The report is shown only when write() returns true.
        if (casereports::EmiReportPrint(m_report).write())
            printing::showReport(casereports::kEmiReport);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmCaseEMIReport::FullAndFinal()
{
    // Nothing of the case found here goes into the request; the closure window starts without it.
    OpenRequest request;
    request.entryMode = 0;
    WindowRegistry::openNew(QStringLiteral("frmCloseCase"), request);
}
