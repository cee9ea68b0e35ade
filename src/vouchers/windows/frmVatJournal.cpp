/*
 * Keeps a VAT journal entry on screen while it is typed, stored, browsed, changed or deleted. The
 * captions of cmdNew and cmdClose carry the state (idle, new entry, stored entry shown), and the
 * handlers branch on them. Lines gather in the LVDr list, from which both the total and the saved
 * lines are taken. Browse sets the loaded record along with the entry, and saving or deleting a
 * stored entry hands that record on and handles a change by another user. Clearing the window and
 * going idle are separate steps, and finishing an entry needs both.
 */
#include "vouchers/windows/frmVatJournal.h"
#include "ui_frmVatJournal.h"

#include "ui/WindowRegistry.h"
#include "data/DbModule.h"
#include "platform/DateText.h"
#include "platform/MessageBox.h"
#include "ui/DatePickers.h"
#include "ui/KeyFilter.h"
#include "ui/WindowKeys.h"
#include "vouchers/NumberText.h"
#include "vouchers/StoredVoucherActions.h"
#include "vouchers/windows/VoucherWindowSupport.h"

#include <QKeyEvent>
#include <QTreeWidgetItem>

REGISTER_WINDOW(frmVatJournal);

using namespace vatjournal;

namespace {

// These texts are compared as well as shown, so the caption the form gives cmdNew and cmdClose at
// the start must match them to the letter. The ampersand marks the shortcut letter.
const QString kNew = QStringLiteral("&New");
const QString kSave = QStringLiteral("&Save");
const QString kUpdate = QStringLiteral("&Update");
const QString kClose = QStringLiteral("&Close");
const QString kCancel = QStringLiteral("&Cancel");

} // namespace

frmVatJournal::frmVatJournal(QWidget* parent) : ChildWindow(parent), ui(new Ui::frmVatJournal)
{
    ui->setupUi(this);
    ui->fraHidden->hide();
    ui->cboTax->addItems({kTaxIncreased, kTaxDecreased});
    // Adding items to an empty combo box selects the first one; -1 takes that back, so
    // AddItemClicked refuses a line until a choice is made.
    ui->cboTax->setCurrentIndex(-1);
    ui->cboOnAccountOf->addItems(OnAccountOfTexts());
    ui->cboOnAccountOf->setCurrentIndex(-1);
    ui->cboOnAccountOf->setInsertPolicy(QComboBox::NoInsert);
    ui->LVDr->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    ui->LVDr->setColumnWidth(0, 110);
    ui->LVDr->setColumnWidth(1, 380);
    ui->LVDr->setColumnWidth(2, 100);
    const QString grey = QStringLiteral("background-color: #E0E0E0;");
    ui->txtTotalDrAmount->setStyleSheet(grey);
    ui->txtVatID->setStyleSheet(grey);

    KeyFilter::installAmount(ui->txtAmount, FilterNumericKey, KeyFilter::Focus::SelectAll);
    KeyFilter::install(ui->txtDescription, FilterQuoteKey);

    connect(ui->cmdNew, &QPushButton::clicked, this, [this] {
        if (ui->cmdNew->text() == kNew)
            NewClicked();
        else
            SaveClicked();
    });
    connect(ui->cmdAddItemDr, &QPushButton::clicked, this, [this] { AddItemClicked(); });
    connect(ui->LVDr, &QTreeWidget::itemDoubleClicked, this, [this] { EditSelectedLine(); });
    connect(ui->cmdDelete, &QPushButton::clicked, this, [this] { DeleteClicked(); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { CloseClicked(); });
    // Before the double colon C++ passes over function names, so Browse::First means the enum
    // although a method here is also called Browse.
    connect(ui->cmdFirst, &QPushButton::clicked, this, [this] { Browse(Browse::First); });
    connect(ui->cmdPrev, &QPushButton::clicked, this, [this] { Browse(Browse::Previous); });
    connect(ui->cmdNext, &QPushButton::clicked, this, [this] { Browse(Browse::Next); });
    connect(ui->cmdLast, &QPushButton::clicked, this, [this] { Browse(Browse::Last); });

    KeyPreview::install(this, ui->cmdClose, [this](QKeyEvent* key) { return previewKey(key); });
}

frmVatJournal::~frmVatJournal()
{
    LeaveTransactionForm();
    delete ui;
}

void frmVatJournal::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    EnterTransactionForm();
    ui->fraVoucher->setEnabled(false);
    ui->fraDr->setEnabled(false);
    try {
        ui->dtpDate->setDate(SetPickerToLastVoucherDate(ui->dtpDate));
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmVatJournal::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        placeChildWindow(this, QPoint(0, 0));
    }
}

// True for both Save and Update, so a stored entry that was merely browsed to counts as in
// progress too.
bool frmVatJournal::hasEntryInProgress() const
{
    return ui->cmdNew->text() != kNew;
}

// Takes Delete only while the list has the focus, so that in the amount and description boxes the
// key still erases text.
bool frmVatJournal::previewKey(QKeyEvent* key)
{
    if (key->key() == Qt::Key_Delete && ui->LVDr->hasFocus()) {
        RemoveSelectedLine();
        return true;
    }
    return false;
}

qint64 frmVatJournal::shownKey() const
{
    return static_cast<qint64>(vouchers::NumericValue(ui->txtVatID->text()));
}

void frmVatJournal::setBrowseEnabled(bool on)
{
    for (QPushButton* b : {ui->cmdFirst, ui->cmdPrev, ui->cmdNext, ui->cmdLast})
        b->setEnabled(on);
}

// Changes only the buttons and frames. The texts, the lines and the loaded record stay until
// ClearVatJournalWindow, which each caller runs as well.
void frmVatJournal::setIdle()
{
    ui->fraVoucher->setEnabled(false);
    ui->fraDr->setEnabled(false);
    ui->cmdNew->setText(kNew);
    ui->cmdClose->setText(kClose);
    ui->cmdDelete->setEnabled(false);
    setBrowseEnabled(true);
}

void frmVatJournal::NewClicked()
{
    ui->fraVoucher->setEnabled(true);
    ui->fraDr->setEnabled(true);
    try {
        ui->dtpDate->setDate(SetPickerToLastVoucherDate(ui->dtpDate));
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
    FocusDateBox(ui->dtpDate);
    ui->cmdNew->setText(kSave);
    ui->cmdClose->setText(kCancel);
    // Browsing clears the window before it shows an entry, so it is shut off while a new one is
    // being typed.
    setBrowseEnabled(false);
}

void frmVatJournal::AddItemClicked()
{
    if (ui->cboTax->currentText().isEmpty()) {
        msg::show(QStringLiteral("Select a valid entry"), msg::Buttons::Ok, msg::Icon::Information);
        ui->cboTax->setFocus();
        return;
    }
    if (ui->cboOnAccountOf->currentText().isEmpty()) {
        msg::show(QStringLiteral("Select a Valid Entry"), msg::Buttons::Ok, msg::Icon::Information);
        ui->cboOnAccountOf->setFocus();
        return;
    }
    AddVatJournalLine();
}

// The amount box is emptied here but stays as it was when AddItemClicked refuses; SaveClicked
// relies on that difference. Both combo boxes keep their choice for the next line.
void frmVatJournal::AddVatJournalLine()
{
    auto* item = new QTreeWidgetItem(ui->LVDr,
        {ui->cboTax->currentText(), ui->cboOnAccountOf->currentText(), LineAmountText(ui->txtAmount->text()),
            ui->txtDescription->text()});
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    ui->txtAmount->clear();
    ui->txtDescription->clear();
    recomputeTotal();
    ui->cboTax->setFocus();
}

// Moves the line out of the list into the entry boxes, overwriting what they hold. Until it is
// added again it is missing from the total, and it then goes to the end of the list.
void frmVatJournal::EditSelectedLine()
{
    QTreeWidgetItem* item = ui->LVDr->currentItem();
    if (!item)
        return;
    ui->cboTax->setCurrentIndex(item->text(0) == kTaxIncreased ? 0 : 1);
    ui->cboOnAccountOf->setCurrentText(item->text(1));
    ui->txtAmount->setText(item->text(2));
    ui->txtDescription->setText(item->text(3));
    delete item;
    recomputeTotal();
}

void frmVatJournal::RemoveSelectedLine()
{
    QTreeWidgetItem* item = ui->LVDr->currentItem();
    if (!item)
        return;
    delete item;
    recomputeTotal();
}

QList<Line> frmVatJournal::listedLines() const
{
    QList<Line> lines;
    for (int i = 0; i < ui->LVDr->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = ui->LVDr->topLevelItem(i);
        lines << Line{it->text(0), it->text(1), it->text(2), it->text(3)};
    }
    return lines;
}

void frmVatJournal::recomputeTotal()
{
    ui->txtTotalDrAmount->setText(TotalText(listedLines()));
}

// The date and both combo boxes are left alone. txtVatID and the loaded record must be emptied
// together, as DeleteClicked takes its key from one and its record from the other.
void frmVatJournal::ClearVatJournalWindow()
{
    ui->txtVatID->clear();
    setLoaded({});
    ui->txtAmount->clear();
    ui->txtDescription->clear();
    ui->txtTotalDrAmount->clear();
    ui->txtLongNarration->clear();
    ui->LVDr->clear();
}

void frmVatJournal::SaveClicked()
{
    const QDate date = ui->dtpDate->date();
    QString refusal;
    try {
        refusal = FinancialYearRefusal(date);
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    if (!refusal.isEmpty()) {
        msg::show(refusal, msg::Buttons::Ok, msg::Icon::Critical);
        FocusDateBox(ui->dtpDate);
        return;
    }
    // A line taken back for editing, or typed and not added, goes in first.
    if (!ui->txtAmount->text().trimmed().isEmpty() && vouchers::NumericValue(ui->txtAmount->text()) != 0) {
        // AddItemClicked returns nothing, so an amount still in the box is the sign that it
        // refused. With 500 typed and no account chosen, the 500 remains and the save stops here.
        AddItemClicked();
        if (!ui->txtAmount->text().isEmpty())
            return;
    }
    const QList<Line> lines = listedLines();
    // A stored entry whose lines were all removed is neither rewritten nor deleted here; the
    // window is cleared and what was stored stays as it was.
    if (lines.isEmpty()) {
        setIdle();
        msg::show(QStringLiteral("No Entry to Save"), msg::Buttons::Ok, msg::Icon::Information,
            QStringLiteral("Entry Not Saved"));
        ClearVatJournalWindow();
        return;
    }
    // Read before setIdle puts the caption back to New, because the answer is needed again at the
    // end: after an update the window closes, after a new entry it stays open and idle.
    const bool stored = ui->cmdNew->text() == kUpdate;
    try {
        if (stored)
            RewriteEntry(loaded(), date, lines);
        else
            ui->txtVatID->setText(QString::number(SaveNewEntry(date, lines)));
    } catch (const records::ChangedByAnotherUser& refusal) {
        vouchers::ShowChangedByAnotherUser(refusal);
        return;
    } catch (const std::exception& e) {
        // The entry stays in the window as it was, to be saved again.
        msg::standardError(e);
        return;
    }
    setIdle();
    msg::show(QStringLiteral("Transaction Saved"), msg::Buttons::Ok, msg::Icon::Information);
    ClearVatJournalWindow();
    if (stored)
        closeChildWindow(this);
}

void frmVatJournal::DeleteClicked()
{
    const qint64 key = shownKey();
    if (key == 0)
        return;
    if (!msg::askYesNo(QStringLiteral("Date: ") + dates::text(ui->dtpDate->date())
            + QStringLiteral("\rAre you sure you want to Delete this Voucher?")))
        return;
    try {
        DeleteEntry(loaded());
    } catch (const records::ChangedByAnotherUser& refusal) {
        vouchers::ShowChangedByAnotherUser(refusal);
        return;
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    ClearVatJournalWindow();
    setIdle();
    msg::show(QStringLiteral("Voucher Deleted."), msg::Buttons::Ok, msg::Icon::Information);
}

// Cancel drops the entry, once confirmed, and turns the caption back to Close; closing the window
// takes a second press.
void frmVatJournal::CloseClicked()
{
    if (ui->cmdClose->text() == kClose) {
        closeChildWindow(this);
        return;
    }
    if (!msg::askYesNo(QStringLiteral("Do you want to Cancel Transaction?")))
        return;
    ClearVatJournalWindow();
    setIdle();
}

// The entry is loaded before anything on screen is cleared, so an error or the end of the records
// leaves the window untouched. Clearing must come before showing, since ShowVatJournalEntry
// appends to the list and sets the loaded record that clearing resets.
void frmVatJournal::Browse(vatjournal::Browse button)
{
    std::optional<Entry> entry;
    try {
        if (const std::optional<qint64> key = BrowseEntry(button, shownKey()))
            entry = LoadEntry(*key);
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    if (!entry) {
        msg::show(QStringLiteral("No More Records"), msg::Buttons::Ok, msg::Icon::Information,
            QStringLiteral("That's All"));
        return;
    }
    ClearVatJournalWindow();
    ShowVatJournalEntry(*entry);
    ui->cmdNew->setText(kUpdate);
    ui->cmdDelete->setEnabled(true);
    ui->cmdClose->setText(kCancel);
}

void frmVatJournal::ShowVatJournalEntry(const Entry& entry)
{
    ui->fraVoucher->setEnabled(true);
    ui->fraDr->setEnabled(true);
    setLoaded(entry.loaded);
    ui->txtVatID->setText(QString::number(entry.vatId));
    // The note is held back until the lines and the total are in place, so its message appears
    // over the filled entry.
    const QString note = voucherwindows::AdmitStoredDate(ui->dtpDate, entry.date);
    if (entry.date.isValid())
        ui->dtpDate->setDate(entry.date);
    for (const Line& l : entry.lines) {
        auto* item = new QTreeWidgetItem(ui->LVDr, {l.tax, l.details, l.amount, l.description});
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    }
    recomputeTotal();
    if (!note.isEmpty())
        msg::show(note, msg::Buttons::Ok, msg::Icon::Information);
}
