/*
 * Shows the options of the open company and writes them back on Update. openWith blanks the boxes
 * and lists, then ShowOptionsRow fills the controls from companyoptions::load; updateClicked
 * gathers them again through form() and hands the result to companyoptions::save. The two stock
 * valuations have no control, so they travel from load to save in members. An option added to the
 * window needs its line in both ShowOptionsRow and form(), or it is lost on the way.
 */
#include "data/windows/frmOptions.h"
#include "ui_frmOptions.h"

#include "ui/WindowRegistry.h"
#include "data/DbModule.h"
#include "ui/WindowKeys.h"
#include "platform/MessageBox.h"
#include "ui/KeyFilter.h"

REGISTER_WINDOW(frmOptions);

namespace {
// Chooses the item whose whole text equals the given one, case included, so "yes" does not choose
// "Yes". Without a match findText gives -1, which leaves the box with nothing chosen; form() reads
// that state back as an empty string.
void select(QComboBox* box, const QString& text)
{
    box->setCurrentIndex(box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}
} // namespace

frmOptions::frmOptions(QWidget* parent) : ChildWindow(parent), ui(new Ui::frmOptions)
{
    ui->setupUi(this);
    KeyFilter::install(ui->txtAllowRestrictedEntries, FilterYesNoKey);
    KeyFilter::install(ui->txtAskForBillPrinting, FilterYesNoKey);
    KeyFilter::install(ui->txtBillFooter2, FilterNumericKey);
    KeyFilter::installAmount(ui->txtBouncingCharges, FilterNumericKey, KeyFilter::Focus::SelectAll);
    connect(ui->cmdUpdate, &QPushButton::clicked, this, &frmOptions::updateClicked);
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    KeyPreview::install(this, nullptr);
}

frmOptions::~frmOptions()
{
    delete ui;
}

void frmOptions::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    // Blanking comes before the load, so that when the load fails the boxes and lists stand empty
    // beside the error instead of showing values from before.
    ClearTextBoxes();
    ui->cboPrintWhat->setCurrentIndex(-1);
    ui->cboPenalChargesDays->setCurrentIndex(-1);
    ui->cboReceiptStyle->setCurrentIndex(-1);
    ui->cboItemValuationPrice->setCurrentIndex(-1);
    try {
        ShowOptionsRow(companyoptions::load());
    } catch (const std::exception& e) {
        msg::standardError(e, msg::Tail::TrailingBlank);
    }
}

void frmOptions::ClearTextBoxes()
{
    // The search covers the whole widget tree, so boxes inside frames are cleared too, and a box
    // added to the form later needs no line here.
    for (QLineEdit* box : findChildren<QLineEdit*>())
        box->clear();
}

void frmOptions::ShowOptionsRow(const companyoptions::Form& f)
{
    ui->txtAllowRestrictedEntries->setText(f.allowRestrictedEntries);
    ui->txtAskForBillPrinting->setText(f.askForBillPrinting);
    select(ui->cboPrintWhat, f.printWhat);
    // Kept only to be returned by form(); the user neither sees nor changes it here.
    m_closingStockValuation = f.closingStockValuation;
    ui->chkReceiptBasedSystem->setChecked(f.receiptBasedSystem);
    select(ui->cboReceiptStyle, f.receiptStyle);
    ui->chkOneMonthInterestGrace->setChecked(f.oneMonthInterestGrace);
    m_openingStockValuation = f.openingStockValuation;
    ui->txtBillFooter2->setText(f.serviceTaxPercent);
    ui->txtBouncingCharges->setText(f.bouncingCharges);
    select(ui->cboPenalChargesDays, f.penalChargesDays);
    ui->chkAutoExpenseVoucher->setChecked(f.autoExpenseVoucher);
    select(ui->cboItemValuationPrice, f.itemValuationPrice);
}

companyoptions::Form frmOptions::form() const
{
    companyoptions::Form f;
    f.allowRestrictedEntries = ui->txtAllowRestrictedEntries->text();
    f.askForBillPrinting = ui->txtAskForBillPrinting->text();
    // The index decides, not the text, because an editable box can hold text while no item is
    // chosen. Index -1 gives an empty string, index 0 or above the item's text; the three other
    // lists follow the same rule.
    f.printWhat = ui->cboPrintWhat->currentIndex() < 0 ? QString() : ui->cboPrintWhat->currentText();
    f.serviceTaxPercent = ui->txtBillFooter2->text();
    f.bouncingCharges = ui->txtBouncingCharges->text();
    f.oneMonthInterestGrace = ui->chkOneMonthInterestGrace->isChecked();
    f.penalChargesDays = ui->cboPenalChargesDays->currentIndex() < 0 ? QString() : ui->cboPenalChargesDays->currentText();
    f.receiptStyle = ui->cboReceiptStyle->currentIndex() < 0 ? QString() : ui->cboReceiptStyle->currentText();
    f.receiptBasedSystem = ui->chkReceiptBasedSystem->isChecked();
    f.autoExpenseVoucher = ui->chkAutoExpenseVoucher->isChecked();
    f.itemValuationPrice =
        ui->cboItemValuationPrice->currentIndex() < 0 ? QString() : ui->cboItemValuationPrice->currentText();
    f.closingStockValuation = m_closingStockValuation;
    f.openingStockValuation = m_openingStockValuation;
    return f;
}

void frmOptions::updateClicked()
{
    try {
        // The controls are read once, so the question below and the save work on the same values.
        const companyoptions::Form f = form();
        // Running cases keep how they book their hire charges: say so before
        // the option turns.
        const int running = companyoptions::RunningCasesOnTheOtherBasis(f);
        // With 0 running cases the save follows without a question. With 3 the user is asked
        // first, and No leaves the stored options untouched while the controls keep the edits.
        if (running > 0
            && !msg::askYesNo(companyoptions::BasisChangeQuestion(running), companyoptions::kTitle, msg::Icon::Exclamation))
            return;
        companyoptions::save(f);
    } catch (const std::exception& e) {
        msg::standardError(e, msg::Tail::TrailingBlank);
        // Without this return the success message below would follow the error.
        return;
    }
    msg::show(QStringLiteral("Options updated"), msg::Buttons::Ok, msg::Icon::Information, companyoptions::kTitle);
}
