/*
 * Shows the stored installment plan of one case and prints it. OKClicked finds the case by the
 * typed number, fills the header boxes and puts the voucher id in a hidden box, from which
 * LoadInstallmentList reads the rows and totals. PrintClicked takes its rows and header back from
 * the controls, so the printout matches what is on screen. The enabled state of OK doubles as the
 * sign that the number has changed since the last look-up.
 */
#include "cases/windows/frmInstallmentPlan1.h"
#include "ui_frmInstallmentPlan1.h"

#include "ui/WindowRegistry.h"
#include "cases/StoredInstallmentPlan.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "ui/ShowReport.h"
#include "ui/WindowKeys.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidgetItem>

REGISTER_WINDOW(frmInstallmentPlan1);

namespace {
constexpr auto kTail = msg::Tail::TrailingBlank;
}

frmInstallmentPlan1::frmInstallmentPlan1(QWidget* parent) : ChildWindow(parent), ui(new Ui::frmInstallmentPlan1)
{
    ui->setupUi(this);
    // Kept out of sight: it only carries the voucher id from OKClicked to LoadInstallmentList.
    ui->txtVoucherID->setVisible(false);
    QHeaderView* header = ui->lv1->header();
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setStretchLastSection(false);
    for (int c = 0; c < cases::kPlanColumns; ++c)
        ui->lv1->setColumnWidth(c, c == 0 ? 70 : 100);

    connect(ui->txtCaseNo, &QLineEdit::textChanged, this, [this] { ui->cmdOK->setEnabled(true); });
    connect(ui->cmdOK, &QPushButton::clicked, this, [this] { OKClicked(); });
    connect(ui->cmdPrint, &QPushButton::clicked, this, [this] { PrintClicked(); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    // Enter in the case number looks the case up, as OK does, when the
    // number was typed since the last look-up; otherwise it moves on.
    KeyPreview::install(this, ui->cmdClose, [this](QKeyEvent* key) {
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter on the number pad arrives with KeypadModifier, so that flag is masked out and both
        // Enter keys count. With Shift, Ctrl or Alt held the key is not handled here.
        if (!enter || key->modifiers() & ~Qt::KeypadModifier || !ui->txtCaseNo->hasFocus() || !ui->cmdOK->isEnabled())
            return false;
        if (OKClicked())
            ui->cmdPrint->setFocus();
        // The key is claimed after a failed look-up too, so the focus stays on the case number for
        // another try.
        return true;
    });
}

frmInstallmentPlan1::~frmInstallmentPlan1()
{
    // Only the Ui object is freed here; the controls it points to are children of the window, and
    // Qt deletes them with it.
    delete ui;
}

void frmInstallmentPlan1::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    // Opened on demand, before the user can start a look-up.
    if (!db::isOpen(db::CompanyDatabase))
        OpenCompanyDatabase();
}

void frmInstallmentPlan1::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    // Placed on the first show only, so a window hidden and shown again stays where the user moved
    // it.
    if (!m_placed) {
        m_placed = true;
        placeChildWindow(this, QPoint(0, 1));
    }
}

bool frmInstallmentPlan1::OKClicked()
{
    bool shown = false;
    try {
        const QString caseNo = ui->txtCaseNo->text();
        if (const auto found = cases::FindPlanCase(caseNo)) {
            // Has to be set before LoadInstallmentList is called, which takes the id from this box
            // and not as an argument.
            ui->txtVoucherID->setText(QString::number(found->voucherId));
            ui->txtName->setText(found->accountName);
            ui->txtDate->setText(found->date);
            ui->txtDisbursment->setText(found->disbursment);
            ui->txtAgreedAmt->setText(found->agreedValue);
            m_shownCaseNo = caseNo;
            LoadInstallmentList();
            shown = true;
        } else {
            msg::info(QStringLiteral("Case does not exist"), QStringLiteral("Invalid Case No."));
            ui->txtCaseNo->setFocus();
        }
    } catch (const std::exception& e) {
        msg::standardError(e, kTail);
    }
    // Reached on success, on no match and on an error alike. Typing in the case number enables the
    // button again, and until then Enter in that box is not taken as a look-up.
    ui->cmdOK->setEnabled(false);
    return shown;
}

void frmInstallmentPlan1::LoadInstallmentList()
{
    try {
        // Emptied before the read, so if reading fails the rows of the previous case do not stay
        // under the new header, and PrintClicked finds nothing to print.
        ui->lv1->clear();
        const cases::StoredPlan plan = cases::ReadStoredPlan(ui->txtVoucherID->text().toLongLong());
        // Drawing is held off while the rows go in, then the list is drawn once.
        ui->lv1->setUpdatesEnabled(false);
        QList<QTreeWidgetItem*> items;
        items.reserve(plan.lines.size());
        for (const cases::PlanLine& line : plan.lines) {
            // Each text of the line becomes one column, in the line's own order.
            auto* item = new QTreeWidgetItem(line);
            item->setTextAlignment(0, Qt::AlignCenter);
            item->setTextAlignment(1, Qt::AlignCenter);
            for (int c = 2; c < cases::kPlanColumns; ++c)
                item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
            items.append(item);
        }
        ui->lv1->addTopLevelItems(items);
        ui->lv1->setUpdatesEnabled(true);
        const cases::PlanTotalTexts totals = cases::PlanTotalsText(plan.sums);
        ui->txtTotalDr->setText(totals.installments);
        ui->txtTotalCr->setText(totals.hireCharges);
        ui->txtV3->setText(totals.contingency);
        ui->txtV4->setText(totals.capital);
    } catch (const std::exception& e) {
        // The error may come after drawing was switched off; without this the list would stay
        // frozen.
        ui->lv1->setUpdatesEnabled(true);
        msg::standardError(e, kTail);
    }
}

void frmInstallmentPlan1::PrintClicked()
{
    const int count = ui->lv1->topLevelItemCount();
    // An empty list has no plan to print, and the click passes without a message.
    if (count == 0)
        return;
    QList<cases::PlanLine> lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QTreeWidgetItem* item = ui->lv1->topLevelItem(i);
        cases::PlanLine line;
        for (int c = 0; c < cases::kPlanColumns; ++c)
            line << item->text(c);
        lines.append(line);
    }
    cases::PlanPrintHeader header;
    // The rows printed are those of the case shown, so they carry the number
    // that case was found by, whatever the box was changed to since.
    header.caseNo = m_shownCaseNo;
    header.name = ui->txtName->text();
    header.disbursment = ui->txtDisbursment->text();
    header.agreedValue = ui->txtAgreedAmt->text();
    header.date = ui->txtDate->text();
    // Filled by position, so the order matters: installments, hire charges, contingency, capital,
    // the same boxes LoadInstallmentList wrote them to.
    header.totals = {ui->txtTotalDr->text(), ui->txtTotalCr->text(), ui->txtV3->text(), ui->txtV4->text()};
    try {
        // The report is opened only after this returns true; on false or an error the viewer is
        // not touched.
        if (!cases::PrintStoredPlan(lines, header))
            return;
    } catch (const std::exception& e) {
        msg::standardError(e, kTail);
        return;
    }
    printing::showReport(cases::kInstallmentPlanReport);
}
