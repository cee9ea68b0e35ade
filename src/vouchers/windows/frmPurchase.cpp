/*
 * Runs the entry window for purchase and purchase return bills: filling in a new bill, showing a
 * stored one, and updating, deleting, printing and browsing. The captions on cmdNew and cmdClose
 * are the window's state, and the handlers branch on them, so captions may change only together
 * with the matching button and frame states. The two lists hold the bill's lines, the totals are
 * worked out again from them, and shownBill gathers the lists and boxes into one record for
 * checking and saving. Names are picked through a shared lookup list, refilled by the text
 * handlers unless m_loading is set. Loading goes through setLoaded, the boxes and then
 * setStoredState, while setIdle returns the window to its blank state.
 */
#include "vouchers/windows/frmPurchase.h"
#include "ui_frmPurchase.h"

#include "app/Images.h"
#include "ui/WindowRegistry.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "ui/DatePickers.h"
#include "ui/KeyFilter.h"
#include "ui/PickLists.h"
#include "ui/ShowReport.h"
#include "ui/WindowKeys.h"
#include "vouchers/NumberText.h"
#include "vouchers/StoredVoucherActions.h"
#include "vouchers/VoucherNumbering.h"
#include "vouchers/VoucherPosting.h"
#include "vouchers/windows/VoucherWindowSupport.h"

#include <QApplication>
#include <QFileDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTreeWidgetItem>

REGISTER_WINDOW(frmPurchase);

using namespace purchasebills;

namespace {

// These captions are compared as well as shown. On cmdNew, kNew means idle, kSave a new bill being
// entered and kUpdate a stored bill on screen. On cmdClose, kCancel means there is something to
// abandon. A changed text, even just the ampersand, must stay the same wherever it is set and
// tested.
const QString kNew = QStringLiteral("&New");
const QString kSave = QStringLiteral("&Save");
const QString kUpdate = QStringLiteral("&Update");
const QString kClose = QStringLiteral("&Close");
const QString kCancel = QStringLiteral("&Cancel");
const QColor kGrey(224, 224, 224);

void paint(QLineEdit* box, const QColor& colour)
{
    // An invalid colour leaves the box as it is, so a caller need not test the colour first.
    if (!colour.isValid())
        return;
    QPalette p = box->palette();
    p.setColor(QPalette::Base, colour);
    box->setPalette(p);
}

QColor infoBackground()
{
    // Read from the palette at each call instead of kept as a constant, so it follows the
    // application's current palette.
    return QApplication::palette().color(QPalette::ToolTipBase);
}

// Turns the text of an id box into a number. The callers treat 0 as "nothing chosen" or "not
// stored", so they test for 0 instead of testing the text.
qint64 whole(const QString& text)
{
    return static_cast<qint64>(vouchers::NumericValue(text));
}

} // namespace

// Sets up what never changes during the window's life: columns, key filters, signal connections
// and the event filter. Nothing is read from the database here; that waits for openWith, which
// knows the request.
frmPurchase::frmPurchase(QWidget* parent) : ChildWindow(parent), ui(new Ui::frmPurchase)
{
    ui->setupUi(this);
    // Hidden frames keep their child widgets, and findChild still reaches them, so boxes inside
    // can be read and written by name.
    for (QWidget* f : {static_cast<QWidget*>(ui->fraTransportDetails), static_cast<QWidget*>(ui->fraSalesTaxDetails),
             static_cast<QWidget*>(ui->fraSTFormDetails), static_cast<QWidget*>(ui->fraHidden)})
        f->hide();
    // Column 0 carries the item id. It is hidden but not dropped, because takeBackItem puts it
    // back in txtItemID.
    ui->LV1->setColumnHidden(0, true);
    ui->LV1->setColumnWidth(1, 200);
    // Columns 0, 6 and 7 carry data the clerk has no need to see, but sundryLines reads all eight
    // columns back, so they must be filled.
    ui->LV2->setColumnHidden(0, true);
    ui->LV2->setColumnHidden(6, true);
    ui->LV2->setColumnHidden(7, true);
    ui->LV2->setColumnWidth(1, 240);
    // Just the name in column 1 is visible. The key in column 0 and the values from column 2 on
    // stay in the row for ChooseLookupRow to copy into the boxes.
    for (int c = 0; c < ui->lvwTemp->columnCount(); ++c)
        ui->lvwTemp->setColumnHidden(c, c != 1);
    ui->lvwTemp->setMinimumWidth(240);
    ui->lvwTemp->hide();
    ui->cmdAddItem->setEnabled(false);
    ui->cmdtotal->setEnabled(false);

    for (QLineEdit* box : {ui->txtParty, ui->txtTransactionAccountName, ui->txtItemName, ui->txtBillSundryName})
        KeyFilter::install(box, FilterQuoteKey);
    // Quantities, prices per unit and percentages take any decimals; the
    // amounts of money whole paise.
    for (QLineEdit* box : {ui->txtQty, ui->txtPrice, ui->txtCases, ui->txtVchNo, ui->txtPercentage})
        KeyFilter::install(box, FilterNumericKey);
    for (QLineEdit* box : {ui->txtSubTotal, ui->txtAmount})
        KeyFilter::installAmount(box, FilterNumericKey);
    ui->txtVchNo->setMaxLength(numbering::kNumberDigits);

    connect(ui->cmdNew, &QPushButton::clicked, this, [this] { NewClicked(); });
    connect(ui->cmdDelete, &QPushButton::clicked, this, [this] { DeleteClicked(); });
    connect(ui->cmdPrint, &QPushButton::clicked, this, [this] { PrintClicked(); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { CloseClicked(); });
    connect(ui->cmdFirst, &QPushButton::clicked, this, [this] { BrowseClicked(Browse::First); });
    connect(ui->cmdPrev, &QPushButton::clicked, this, [this] { BrowseClicked(Browse::Previous); });
    connect(ui->cmdNext, &QPushButton::clicked, this, [this] { BrowseClicked(Browse::Next); });
    connect(ui->cmdLast, &QPushButton::clicked, this, [this] { BrowseClicked(Browse::Last); });
    connect(ui->cmdAddItem, &QPushButton::clicked, this, [this] { AddItemClicked(); });
    connect(ui->cmdtotal, &QPushButton::clicked, this, [this] { AddSundryClicked(); });
    const QList<QPushButton*> browse{ui->cmdBrowse1, ui->cmdBrowse2, ui->cmdBrowse3, ui->cmdBrowse4};
    const QList<QPushButton*> show{ui->cmdShow1, ui->cmdShow2, ui->cmdShow3, ui->cmdShow4};
    // The loop index is captured by value, and the boxes are numbered from 1: cmdBrowse1 has i = 0
    // and so works on txtAttachment1.
    for (int i = 0; i < 4; ++i) {
        connect(browse[i], &QPushButton::clicked, this, [this, i] { BrowseAttachment(i + 1); });
        connect(show[i], &QPushButton::clicked, this, [this, i] { ShowAttachment(i + 1); });
    }

    // Change handlers: they run whether the user typed or the program wrote.
    connect(ui->txtPurchaseTypeName, &QLineEdit::textChanged, this,
        [this](const QString& t) { FillLookupList(LookupKind::PurchaseType, t); });
    connect(ui->txtParty, &QLineEdit::textChanged, this, [this](const QString& t) { FillLookupList(LookupKind::Party, t); });
    connect(ui->txtTransactionAccountName, &QLineEdit::textChanged, this,
        [this](const QString& t) { FillLookupList(LookupKind::PurchaseAccount, t); });
    connect(ui->txtItemName, &QLineEdit::textChanged, this, [this](const QString& t) {
        // The amount is brought up to date before the list is refilled. Both calls do nothing
        // while m_loading is set.
        UpdateItemAmount();
        FillLookupList(LookupKind::Item, t);
    });
    connect(ui->txtBillSundryName, &QLineEdit::textChanged, this, [this](const QString& t) {
        UpdateSundryAddButton();
        FillLookupList(LookupKind::BillSundry, t);
    });
    // A name typed over a chosen party, account, type, item or bill sundry drops it.
    picklists::DropChoiceOnTyping(ui->txtPurchaseTypeName, ui->txtPurchaseTypeID);
    picklists::DropChoiceOnTyping(ui->txtParty, ui->txtAccountID);
    picklists::DropChoiceOnTyping(ui->txtTransactionAccountName, ui->txtTransactionAccountID);
    picklists::DropChoiceOnTyping(ui->txtItemName, ui->txtItemID);
    picklists::DropChoiceOnTyping(ui->txtBillSundryName, ui->txtBillSundryID);
    connect(ui->txtCases, &QLineEdit::textChanged, this, [this] {
        // No result means the quantity box keeps what it holds. When there is one, it overwrites a
        // quantity typed earlier, so code that writes both boxes must write the cases first.
        if (const auto q = QtyFromCases(ui->txtCases->text(), ui->txtQtyPerCase->text()))
            ui->txtQty->setText(*q);
    });
    connect(ui->txtPercentage, &QLineEdit::textChanged, this, [this] {
        // The exception is caught here because one that left a slot would pass through Qt's event
        // loop, which does not support that. The amount depends on the lines already in both lists
        // as well as on the percentage.
        try {
            if (const auto a = SundryAmountText(ui->txtPercentage->text(), ui->txtBillSundryID->text(), itemLines(),
                    sundryLines()))
                ui->txtAmount->setText(*a);
        } catch (const std::exception& e) {
            msg::standardError(e);
        }
    });
    connect(ui->txtAmount, &QLineEdit::textChanged, this, [this] { UpdateSundryAddButton(); });
    connect(ui->lvwTemp, &QTreeWidget::itemDoubleClicked, this, [this] { ChooseLookupRow(); });
    connect(ui->LV1, &QTreeWidget::itemDoubleClicked, this, [this] { takeBackItem(); });
    connect(ui->LV2, &QTreeWidget::itemDoubleClicked, this, [this] { takeBackSundry(); });

    // eventFilter sees just the widgets listed here. A new box that needs the focus colour, a key
    // rule or a check on leaving has to be added to this list.
    for (QWidget* w : {static_cast<QWidget*>(ui->txtPurchaseTypeName), static_cast<QWidget*>(ui->txtParty),
             static_cast<QWidget*>(ui->txtTransactionAccountName), static_cast<QWidget*>(ui->txtItemName),
             static_cast<QWidget*>(ui->txtBillSundryName), static_cast<QWidget*>(ui->txtLongNarration),
             static_cast<QWidget*>(ui->cmdNew), static_cast<QWidget*>(ui->txtVchNo), static_cast<QWidget*>(ui->txtCases),
             static_cast<QWidget*>(ui->txtQty), static_cast<QWidget*>(ui->txtPrice), static_cast<QWidget*>(ui->txtSubTotal),
             static_cast<QWidget*>(ui->txtPercentage), static_cast<QWidget*>(ui->txtAmount),
             static_cast<QWidget*>(ui->dtpDate), static_cast<QWidget*>(ui->LV1), static_cast<QWidget*>(ui->LV2),
             static_cast<QWidget*>(ui->lvwTemp)})
        w->installEventFilter(this);

    KeyPreview::install(this, ui->cmdClose, [this](QKeyEvent* key) { return previewKey(key); });
    voucherwindows::OnActivation(this, [] {});
}

frmPurchase::~frmPurchase()
{
    // Matches the EnterTransactionForm call in openWith. Deleting ui frees only the structure of
    // pointers; the widgets themselves are children of the window, and Qt destroys them with it.
    LeaveTransactionForm();
    delete ui;
}

// Prepares the window for use after construction: header, database, options, date and blank state,
// and then the stored bill if the request names one.
void frmPurchase::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    EnterTransactionForm();
    if (!request.header.isEmpty())
        setHeaderText(ui->lblHeader, request.header);
    // The company database is opened only if it is not open already. If that fails, nothing below
    // runs, since it all reads from that database.
    if (!db::isOpen(db::CompanyDatabase) && !OpenCompanyDatabase())
        return;
    try {
        const QVariant attachments =
            db::scalar(db::CompanyDatabase, QStringLiteral("SELECT MaintainAttachments FROM Options LIMIT 1"));
        // The frame shows only for exactly "Y". A missing row, a null or a lower-case "y" hides
        // it.
        ui->fraAttachments->setVisible(attachments.toString() == QLatin1String("Y"));
        PaintPurchaseTextBoxes();
        ui->MonthView1->setSelectedDate(QDate::currentDate());
        voucherwindows::ShowCurrentUser(ui->lblUserFullName, ui->lblPosition);
        const QDate d = SetPickerToLastVoucherDate(ui->dtpDate);
        // An invalid date means there is none to take over, and the picker keeps the date it has.
        if (d.isValid())
            ui->dtpDate->setDate(d);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
    // Outside the try block, so the window reaches its blank state even when reading the options
    // failed. It also has to come before ShowPurchaseBill, because it empties every box.
    setIdle();
    if (request.entryMode == 1 && request.recordId != 0)
        ShowPurchaseBill(request.recordId);
}

void frmPurchase::reopenWith(const OpenRequest& request)
{
    // A menu only changes the header; what the window holds stays. A stored
    // bill handed over by the dispatcher (which has asked before dropping an
    // entry in progress) is shown.
    if (!request.header.isEmpty())
        setHeaderText(ui->lblHeader, request.header);
    if (request.entryMode == 1 && request.recordId != 0) {
        // Going idle first removes the previous bill completely. If the new one then cannot be
        // loaded, ShowPurchaseBill returns early and the window is left blank instead of showing
        // the old bill.
        setIdle();
        ShowPurchaseBill(request.recordId);
    }
}

// The Cancel caption is set for a new bill and for a stored one alike, so a stored bill that is
// only being looked at counts as in progress too.
bool frmPurchase::hasEntryInProgress() const
{
    return ui->cmdClose->text() == kCancel;
}

qint64 frmPurchase::voucherId() const
{
    return whole(ui->txtVoucherID->text());
}

// The header decides the kind of bill: " Purchase Return " matches after trimming and ignoring
// case, and any other header means an ordinary purchase.
QString frmPurchase::kindOfHeader() const
{
    return ui->lblHeader->text().trimmed().compare(QStringLiteral("PURCHASE RETURN"), Qt::CaseInsensitive) == 0
        ? kPurchaseReturn
        : kPurchase;
}

// Finds a box by naming convention, so a column Station is looked up as txtStation. The result is
// null when no such box exists, and the callers skip that column.
QLineEdit* frmPurchase::detailBox(const QString& column) const
{
    return findChild<QLineEdit*>(QStringLiteral("txt") + column);
}

QLineEdit* frmPurchase::nameBoxOf(LookupKind kind) const
{
    // There is no default branch, so a compiler that warns about unhandled enum values can point
    // here when a lookup kind is added. The return after the switch serves only values outside the
    // enum.
    switch (kind) {
    case LookupKind::PurchaseType: return ui->txtPurchaseTypeName;
    case LookupKind::Party: return ui->txtParty;
    case LookupKind::PurchaseAccount: return ui->txtTransactionAccountName;
    case LookupKind::Item: return ui->txtItemName;
    case LookupKind::BillSundry: return ui->txtBillSundryName;
    }
    return ui->txtPurchaseTypeName;
}

// ---------------------------------------------------------------------------
// States
// ---------------------------------------------------------------------------

void frmPurchase::EnableEntryFrames(bool on)
{
    for (QWidget* f : {static_cast<QWidget*>(ui->fraParty), static_cast<QWidget*>(ui->fraItem),
             static_cast<QWidget*>(ui->fraBillSundry), static_cast<QWidget*>(ui->fraNarration)})
        f->setEnabled(on);
}

void frmPurchase::EnableBrowseButtons(bool on)
{
    for (QPushButton* b : {ui->cmdFirst, ui->cmdPrev, ui->cmdNext, ui->cmdLast})
        b->setEnabled(on);
}

// Empties all that belongs to one bill but leaves captions and button states alone; setIdle sets
// those. The date picker keeps its date.
void frmPurchase::ClearPurchaseWindow()
{
    // Each clear below fires textChanged. Without this flag the name boxes would each query for
    // and show the lookup list while the window is being emptied.
    m_loading = true;
    for (QLineEdit* box : findChildren<QLineEdit*>()) {
        // findChildren is recursive and also returns the editor inside spin boxes and date
        // pickers. Clearing that one would blank the date instead of a box of the bill.
        if (box->parent() && box->parent()->inherits("QAbstractSpinBox"))
            continue;
        box->clear();
    }
    ui->LV1->clear();
    ui->LV2->clear();
    ui->lvwTemp->clear();
    ui->lvwTemp->hide();
    // Drops the record of the bill last loaded, so it cannot be handed to a later update or
    // deletion of a different bill.
    setLoaded({});
    for (QLabel* l : {ui->lblSubAmount, ui->lblSubAmount1, ui->lblOPBal, ui->lblOPBal1, ui->lblCases, ui->lblQty,
             ui->lblDay})
        l->clear();
    m_loading = false;
    m_updateRefusal.clear();
}

// The one way back to the blank state, used after saving, deleting and cancelling. The browse
// buttons are on so that a stored bill can be reached from here, while Delete and Print have no
// bill to act on.
void frmPurchase::setIdle()
{
    ClearPurchaseWindow();
    EnableEntryFrames(false);
    ui->cmdNew->setText(kNew);
    ui->cmdClose->setText(kClose);
    ui->cmdDelete->setEnabled(false);
    ui->cmdPrint->setEnabled(false);
    EnableBrowseButtons(true);
}

// The Update caption set here is what makes shownBill pass on the voucher id, and so makes the
// next save change the stored bill instead of adding one. Editing is open at once, with no
// separate edit step.
void frmPurchase::setStoredState()
{
    EnableEntryFrames(true);
    ui->cmdNew->setText(kUpdate);
    ui->cmdDelete->setEnabled(true);
    ui->cmdPrint->setEnabled(true);
    ui->cmdClose->setText(kCancel);
    EnableBrowseButtons(true);
}

void frmPurchase::PaintPurchaseTextBoxes()
{
    // All boxes get the idle colour first and the five that show derived values are greyed after
    // it; in the other order the grey would be painted over.
    for (QLineEdit* box : findChildren<QLineEdit*>())
        paint(box, shared::IdleBackColor);
    for (QLineEdit* box : {ui->txtAvailable, ui->txtUnitName, ui->txtSymbol, ui->txtBillSundryType, ui->txtTotalAmount})
        paint(box, kGrey);
}

// ---------------------------------------------------------------------------
// Lines and totals
// ---------------------------------------------------------------------------

QList<ItemLine> frmPurchase::itemLines() const
{
    // The list widget is the only store of the item lines, so they are read from its cells each
    // time and cannot differ from what is on screen.
    QList<ItemLine> lines;
    for (int i = 0; i < ui->LV1->topLevelItemCount(); ++i) {
        QStringList cells;
        // Seven cells, in the order id, name, cases, quantity, unit, price and amount, as
        // takeBackItem reads them. A column added to ItemLine needs this count changed too.
        for (int c = 0; c < 7; ++c)
            cells << ui->LV1->topLevelItem(i)->text(c);
        lines.append(ItemLine::fromCells(cells));
    }
    return lines;
}

QList<SundryLine> frmPurchase::sundryLines() const
{
    QList<SundryLine> lines;
    for (int i = 0; i < ui->LV2->topLevelItemCount(); ++i) {
        QStringList cells;
        // Eight cells, including the hidden ones. Stopping at the visible columns would lose the
        // account id and name of each bill sundry.
        for (int c = 0; c < 8; ++c)
            cells << ui->LV2->topLevelItem(i)->text(c);
        lines.append(SundryLine::fromCells(cells));
    }
    return lines;
}

// Replaces the whole list. clear deletes the old row objects, so a pointer to a row kept from
// before this call must not be used afterwards, and the tree owns the new rows.
void frmPurchase::setItemLines(const QList<ItemLine>& lines)
{
    ui->LV1->clear();
    for (const ItemLine& l : lines) {
        auto* item = new QTreeWidgetItem(l.cells());
        // Columns 5 and 6 are the price and the amount, aligned right so that the figures line up.
        item->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(6, Qt::AlignRight | Qt::AlignVCenter);
        ui->LV1->addTopLevelItem(item);
    }
}

void frmPurchase::setSundryLines(const QList<SundryLine>& lines)
{
    ui->LV2->clear();
    for (const SundryLine& l : lines) {
        auto* item = new QTreeWidgetItem(l.cells());
        item->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
        ui->LV2->addTopLevelItem(item);
    }
}

// Must be called after every change to either list, because the labels and total boxes do not
// follow the lists by themselves.
void frmPurchase::UpdatePurchaseTotals()
{
    const QList<ItemLine> items = itemLines();
    // The calculation is a free function with the same name as this method. Without the namespace
    // the call would find the member, which takes no arguments.
    const PurchaseTotals t = purchasebills::UpdatePurchaseTotals(items, sundryLines());
    ui->lblCases->setText(vouchers::PlainNumber(t.cases));
    ui->lblQty->setText(vouchers::PlainNumber(t.qty));
    ui->lblSubAmount->setText(vouchers::PlainNumber(t.items));
    // With no item lines the box keeps its quantity and is not set to 0, although lblQty does show
    // the new figure. ShowPurchaseTaxDetails passes this box on to the sales tax window.
    if (!items.isEmpty())
        ui->txtTotalQty->setText(vouchers::PlainNumber(t.qty));
    ui->lblSubAmount1->setText(vouchers::PlainNumber(t.sundries));
    ui->txtTotalAmount->setText(vouchers::PlainNumber(t.total));
    // The value of goods is the sum of the items without the bill sundries. ShowPurchaseTaxDetails
    // hands it to the notional VAT window.
    ui->txtValueOfGoods->setText(vouchers::PlainNumber(t.items));
}

void frmPurchase::UpdateItemAmount()
{
    if (m_loading)
        return;
    // No result leaves the amount box alone, so incomplete entries do not wipe an amount already
    // there.
    if (const auto a = purchasebills::UpdateItemAmount(ui->txtQty->text(), ui->txtPrice->text(),
            ui->txtItemName->text(), ui->txtItemID->text()))
        ui->txtSubTotal->setText(*a);
    // The button is enabled whether or not an item is chosen; AddItemClicked is what refuses an
    // entry without an item id.
    ui->cmdAddItem->setEnabled(true);
}

// All four boxes must be filled. It runs when the name or the amount changes, so the other boxes
// should be written before one of those two, as ChooseLookupRow does with the id and type.
void frmPurchase::UpdateSundryAddButton()
{
    ui->cmdtotal->setEnabled(!ui->txtBillSundryName->text().isEmpty() && !ui->txtBillSundryType->text().isEmpty()
        && !ui->txtAmount->text().isEmpty() && !ui->txtBillSundryID->text().isEmpty());
}

// Clearing the name fires its change handler, so the lookup list is refilled for an empty name,
// ready for the next item. The id goes too, which tells NewClicked that no item is waiting.
void frmPurchase::ClearItemEntry()
{
    for (QLineEdit* box : {ui->txtItemID, ui->txtQty, ui->txtUnitName, ui->txtPrice, ui->txtSubTotal, ui->txtCases,
             ui->txtItemName, ui->txtAvailable})
        box->clear();
}

void frmPurchase::ClearSundryEntry()
{
    for (QLineEdit* box : {ui->txtBillSundryID, ui->txtBillSundryName, ui->txtPercentage, ui->txtSymbol,
             ui->txtBillSundryType, ui->txtAmount})
        box->clear();
}

void frmPurchase::AddItemClicked()
{
    // The id is tested, not the name: a name typed without picking from the list has no id and
    // cannot become a line.
    if (ui->txtItemID->text().isEmpty()) {
        msg::show(QStringLiteral("Item Name is not Valid"), msg::Buttons::Ok, msg::Icon::Information);
        ui->txtItemName->setFocus();
        return;
    }
    const ItemLine l = MakeItemLine(ui->txtItemID->text(), ui->txtItemName->text(), ui->txtCases->text(),
        ui->txtQty->text(), ui->txtUnitName->text(), ui->txtPrice->text(), ui->txtSubTotal->text());
    // The list is read, extended by one and written back whole. The same item may be listed more
    // than once, since nothing here looks for duplicates, unlike AddSundryClicked.
    QList<ItemLine> lines = itemLines();
    lines.append(l);
    setItemLines(lines);
    ClearItemEntry();
    ui->txtItemName->setFocus();
    // Comes after the list is rewritten, because the totals are read from the list.
    UpdatePurchaseTotals();
}

// Moves a row from the list back into the entry boxes for editing. The row leaves the list, so the
// item counts towards the totals again only once it is added again; NewClicked adds it if the
// clerk does not.
void frmPurchase::takeBackItem()
{
    QTreeWidgetItem* item = ui->LV1->currentItem();
    if (!item)
        return;
    const QStringList c = [item] {
        QStringList cells;
        for (int i = 0; i < 7; ++i)
            cells << item->text(i);
        return cells;
    }();
    ui->txtItemID->setText(c[0]);
    ui->txtItemName->setText(c[1]);
    // A failure to read the stock is reported, but the rest of the row is still taken back.
    // Letting the exception end the method would leave the boxes half filled.
    try {
        ui->txtAvailable->setText(ItemStockText(whole(c[0])));
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
    // Cases go before quantity on purpose. Writing the cases can make their handler fill in a
    // quantity worked out from them, and the next line then puts back the quantity the row really
    // had.
    ui->txtCases->setText(c[2]);
    ui->txtQty->setText(c[3]);
    ui->txtUnitName->setText(c[4]);
    ui->txtPrice->setText(c[5]);
    ui->txtSubTotal->setText(c[6]);
    // Deleting a QTreeWidgetItem also takes it out of its tree. The cells were copied beforehand,
    // so nothing reads the row after this.
    delete item;
    UpdatePurchaseTotals();
    // Writing the quantity and price boxes from code does not recalculate the amount, as that
    // hangs on key releases and on the name. This call does it and also enables the Add button.
    UpdateItemAmount();
}

// Switches a bill sundry between a typed amount and a percentage. When locked, the percentage is
// emptied and made read-only and the amount is opened for typing. When unlocked, only the
// percentage box changes.
void frmPurchase::lockRate(bool locked)
{
    if (locked) {
        ui->txtPercentage->clear();
        ui->txtPercentage->setReadOnly(true);
        // Click focus takes the box out of the Tab order, so the clerk goes straight on to the
        // amount but can still click into the box.
        ui->txtPercentage->setFocusPolicy(Qt::ClickFocus);
        paint(ui->txtPercentage, kGrey);
        ui->txtAmount->setReadOnly(false);
        ui->txtAmount->setFocusPolicy(Qt::StrongFocus);
        paint(ui->txtAmount, infoBackground());
    } else {
        ui->txtPercentage->setReadOnly(false);
        ui->txtPercentage->setFocusPolicy(Qt::StrongFocus);
        paint(ui->txtPercentage, infoBackground());
    }
}

void frmPurchase::AddSundryClicked()
{
    QList<SundryLine> lines = sundryLines();
    // A bill sundry may appear once per bill. A second one is reported and the entry boxes are
    // emptied, leaving the listed line as it was.
    if (SundryListed(lines, ui->txtBillSundryID->text())) {
        msg::show(QStringLiteral("Item already exists in the list."), msg::Buttons::Ok, msg::Icon::Information,
            QStringLiteral(" "));
        ClearSundryEntry();
        ui->txtBillSundryName->setFocus();
        return;
    }
    // The values are matched to the fields of SundryLine by position, and they are all strings, so
    // two swapped entries would compile and put data in the wrong field.
    lines.append({ui->txtBillSundryID->text(), ui->txtBillSundryName->text(), ui->txtPercentage->text(),
        ui->txtSymbol->text(), ui->txtBillSundryType->text(), ui->txtAmount->text(),
        ui->txtBillSundryAccountID->text(), ui->txtBillSundryAccountName->text()});
    setSundryLines(lines);
    ClearSundryEntry();
    ui->txtBillSundryName->setFocus();
    UpdatePurchaseTotals();
}

void frmPurchase::takeBackSundry()
{
    QTreeWidgetItem* item = ui->LV2->currentItem();
    if (!item)
        return;
    // The cells are copied into a value first, because the row itself is deleted further down.
    const SundryLine s = SundryLine::fromCells([item] {
        QStringList cells;
        for (int i = 0; i < 8; ++i)
            cells << item->text(i);
        return cells;
    }());
    ui->txtBillSundryID->setText(s.id);
    ui->txtBillSundryName->setText(s.name);
    // The percentage handler may work out an amount while the taken-back row is still in the list.
    // The row's own amount is written afterwards and replaces it.
    ui->txtPercentage->setText(s.percentage);
    ui->txtSymbol->setText(s.symbol);
    ui->txtBillSundryType->setText(s.type);
    ui->txtAmount->setText(s.amount);
    ui->txtBillSundryAccountID->setText(s.accountId);
    ui->txtBillSundryAccountName->setText(s.accountName);
    if (s.symbol != QLatin1String("%")) {
        lockRate(true);
        ui->txtAmount->setFocus();
    } else {
        lockRate(false);
        ui->txtPercentage->setFocus();
    }
    delete item;
    UpdatePurchaseTotals();
    // The amount handler runs only if the amount text really changed, so the button is checked
    // once more now that all the boxes are filled.
    UpdateSundryAddButton();
}

// ---------------------------------------------------------------------------
// Lookups
// ---------------------------------------------------------------------------

void frmPurchase::FillLookupList(LookupKind kind, const QString& typed)
{
    // Boxes written while a bill is loaded or cleared must neither query the database nor bring up
    // the list.
    if (m_loading)
        return;
    // Remembered because all five name boxes share one list. ChooseLookupRow uses it to know which
    // boxes a row belongs to, and previewKey to know whether the list fits the focused box.
    m_lookupKind = kind;
    ui->lvwTemp->clear();
    ui->lvwTemp->headerItem()->setText(1, LookupHeader(kind));
    try {
        QList<QTreeWidgetItem*> rows;
        for (const LookupRow& r : LookupRows(kind, typed)) {
            // The key goes in column 0 and the name in column 1, so r.values[0] lands in column 2.
            // For an item, values[1] is therefore the text read from column 3 as the unit name.
            QStringList cells{r.key, r.name};
            cells += r.values;
            rows.append(new QTreeWidgetItem(cells));
        }
        ui->lvwTemp->addTopLevelItems(rows);
        picklists::HighlightMatch(nameBoxOf(kind), ui->lvwTemp);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
    // Shown even when nothing matched or the query failed; the list was cleared above, so no rows
    // of an earlier lookup can be chosen by mistake.
    ui->lvwTemp->show();
}

// Copies the chosen row into the boxes of its kind. Writing a name box fires its change handler,
// which refills the list and deletes its rows, so whatever is needed from the row must be read
// before the name is set. The list is hidden after that for the same reason, as the refill shows
// it again.
void frmPurchase::ChooseLookupRow()
{
    QTreeWidgetItem* row = ui->lvwTemp->currentItem();
    // The list may be empty, or filled with no current row. Focus then returns to the name box the
    // list was filled for.
    if (ui->lvwTemp->topLevelItemCount() == 0 || !row) {
        msg::show(QStringLiteral("No Item to Select...!"), msg::Buttons::Ok, msg::Icon::Critical);
        nameBoxOf(m_lookupKind)->setFocus();
        ui->lvwTemp->hide();
        return;
    }
    const QString key = row->text(0);
    const QString name = row->text(1);
    // A local copy, because writing the name boxes below changes m_lookupKind through
    // FillLookupList. With a purchase type, the default account's name makes it PurchaseAccount.
    const LookupKind kind = m_lookupKind;
    try {
        switch (kind) {
        case LookupKind::PurchaseType: {
            ui->txtPurchaseTypeID->setText(key);
            ui->txtPurchaseTypeName->setText(name);
            // A type without a default account leaves the account already chosen in place.
            if (const auto account = DefaultPurchaseAccount(whole(key))) {
                ui->txtTransactionAccountID->setText(account->first);
                ui->txtTransactionAccountName->setText(account->second);
            }
            ui->lvwTemp->hide();
            // Needs the type id written above, since the number is proposed for that type.
            ProposePurchaseBillNumber();
            ui->txtPurchaseTypeName->setFocus();
            break;
        }
        case LookupKind::Party:
            ui->txtAccountID->setText(key);
            ui->lblOPBal->setText(BalanceText(whole(key)));
            ui->txtParty->setText(name);
            ui->lvwTemp->hide();
            ui->txtParty->setFocus();
            // Comes last because it reads the party id from its box. It opens the transport window
            // only if the last key went to the party box.
            ShowPurchaseTransportDetails();
            break;
        case LookupKind::PurchaseAccount:
            ui->txtTransactionAccountID->setText(key);
            ui->lblOPBal1->setText(BalanceText(whole(key)));
            ui->txtTransactionAccountName->setText(name);
            ui->lvwTemp->hide();
            ui->txtTransactionAccountName->setFocus();
            break;
        case LookupKind::Item:
            ui->txtItemID->setText(key);
            ui->txtAvailable->setText(ItemStockText(whole(key)));
            // The id, unit, price and quantity per case are all in place before the name is
            // written, because the name's handler calculates the amount from the boxes as they
            // stand.
            ui->txtUnitName->setText(row->text(3));
            ui->txtPrice->setText(row->text(4));
            ui->txtQtyPerCase->setText(row->text(5));
            ui->txtItemName->setText(name);
            ui->lvwTemp->hide();
            ui->txtItemName->setFocus();
            break;
        case LookupKind::BillSundry: {
            ui->txtBillSundryID->setText(key);
            ui->txtSymbol->setText(row->text(2));
            ui->txtBillSundryType->setText(row->text(3));
            ui->txtBillSundryAccountID->setText(row->text(4));
            ui->txtBillSundryAccountName->setText(row->text(5));
            ui->txtBillSundryName->setText(name);
            ui->lvwTemp->hide();
            // Must come before the proposed rate is written, since locking clears the percentage
            // box.
            lockRate(ui->txtSymbol->text() == QLatin1String("0"));
            ui->txtBillSundryName->setFocus();
            // Writing the rate fires the percentage handler, which works out the amount from the
            // sundry id set above. With no proposed rate the box is left alone.
            if (const auto rate = ProposedSundryRate(ui->txtPurchaseTypeID->text(), key))
                ui->txtPercentage->setText(*rate);
            break;
        }
        }
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmPurchase::ProposePurchaseBillNumber()
{
    // The number proposed for another type goes with its pick; a series at
    // its last number proposes none and says why.
    ui->txtVchNo->clear();
    try {
        // The namespace is needed because this method has the same name. The number is only a
        // proposal; the save may store the bill under another, and NewClicked then tells the
        // clerk.
        const NumberProposal p = purchasebills::ProposePurchaseBillNumber(ui->txtTransactionType->text(),
            ui->dtpDate->date(), ui->txtPurchaseTypeID->text());
        if (p.number)
            ui->txtVchNo->setText(QString::number(*p.number));
        if (p.notRequired)
            voucherwindows::GreyNumberBox(ui->txtVchNo);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

// Warns about a number already in use as soon as the clerk leaves the box. It applies only to a
// new bill, as a stored one would find its own number, and not when the window is being left. The
// save makes its own check and reports it through DuplicateVoucherNumber.
void frmPurchase::checkVoucherNumber()
{
    if (voucherId() != 0 || ui->cmdNew->text() != kSave || voucherwindows::LeavingTheWindow(this, ui->cmdClose))
        return;
    try {
        if (IsDuplicateBillNumber(ui->txtTransactionType->text(), ui->txtVchNo->text())) {
            voucherwindows::ShowVchNoAlreadyExists();
            ui->txtVchNo->setFocus();
        }
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

// ---------------------------------------------------------------------------
// Detail windows and attachments
// ---------------------------------------------------------------------------

namespace {

// Opens a detail window and passes it the texts of the named boxes, keyed by box name, with this
// window as caller. Names without a box are left out of the request.
void openDetails(frmPurchase* window, const QString& name, const QStringList& boxes)
{
    OpenRequest request;
    request.caller = window;
    for (const QString& b : boxes)
        if (auto* box = window->findChild<QLineEdit*>(b))
            request.extra.insert(b, box->text());
    // A detail window already open is given the new values and raised, so there is never a second
    // one beside it from this path.
    if (ChildWindow* open = WindowRegistry::find(name)) {
        open->reopenWith(request);
        WindowRegistry::bringToFront(open);
        return;
    }
    WindowRegistry::open(name, request);
}

} // namespace

void frmPurchase::ShowPurchaseTransportDetails()
{
    // Opens only when the last key went to the party box and both a type and a party are chosen,
    // so picking a party while another box had the last key does not bring up the window.
    if (m_lastKeyBox != ui->txtParty || whole(ui->txtPurchaseTypeID->text()) == 0
        || whole(ui->txtAccountID->text()) == 0)
        return;
    openDetails(this, QStringLiteral("frmTransportDetails"),
        {QStringLiteral("txtPurchaseBillNo"), QStringLiteral("txtPurchaseBillDate"), QStringLiteral("txtTransport"),
            QStringLiteral("txtGRRRNo"), QStringLiteral("txtVehicleNo"), QStringLiteral("txtStation"),
            QStringLiteral("txtPaymentTerms"), QStringLiteral("txtFreight"), QStringLiteral("txtCashDetails1"),
            QStringLiteral("txtCashDetails2"), QStringLiteral("txtCashDetails3")});
}

void frmPurchase::ShowPurchaseTaxDetails()
{
    // Runs when focus leaves the narration, but acts only if the last key went to the narration
    // box. Clicking into the box and out again opens nothing.
    if (m_lastKeyBox != ui->txtLongNarration || whole(ui->txtPurchaseTypeID->text()) == 0)
        return;
    std::optional<TypeTax> tax;
    try {
        tax = ReadTypeTax(whole(ui->txtPurchaseTypeID->text()));
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    // Only the regions Central and Local have a detail window. For them, an Exempt type asks for
    // notional VAT and any other type for the sales tax details.
    if (!tax || (tax->region != QLatin1String("Central") && tax->region != QLatin1String("Local")))
        return;
    if (tax->taxationType == QLatin1String("Exempt"))
        openDetails(this, QStringLiteral("frmNotionalVat"),
            {QStringLiteral("txtValueOfGoods"), QStringLiteral("txtNotionalVatPercentage"),
                QStringLiteral("txtNotionalVatAmount")});
    else
        openDetails(this, QStringLiteral("frmSalesTaxDetails"),
            {QStringLiteral("txtPurchaseTypeID"), QStringLiteral("txtDescriptionOfItems"),
                QStringLiteral("txtTotalQty"), QStringLiteral("txtFormVat36No")});
}

void frmPurchase::BrowseAttachment(int row)
{
    // The row runs from 1 to 4, so row 3 uses txtAttachment3. The box is used without a null test,
    // so a button may be wired only to a row whose box exists.
    auto* box = findChild<QLineEdit*>(QStringLiteral("txtAttachment%1").arg(row));
    const QString file = QFileDialog::getOpenFileName(this, QString(), box->text(),
        QStringLiteral("Pictures (*.bmp *.jpg)"));
    // Cancelling the dialog gives an empty name, and the path already in the box is kept.
    if (!file.isEmpty())
        box->setText(file);
}

void frmPurchase::ShowAttachment(int row)
{
    auto* box = findChild<QLineEdit*>(QStringLiteral("txtAttachment%1").arg(row));
    OpenRequest request;
    request.caller = this;
    request.extra.insert(QStringLiteral("txtPath"), box->text());
    if (ChildWindow* open = WindowRegistry::find(QStringLiteral("frmAttachmentPicture"))) {
        open->reopenWith(request);
        WindowRegistry::bringToFront(open);
        return;
    }
    WindowRegistry::open(QStringLiteral("frmAttachmentPicture"), request);
}

// ---------------------------------------------------------------------------
// The bill
// ---------------------------------------------------------------------------

PurchaseBill frmPurchase::shownBill() const
{
    PurchaseBill b;
    // The id counts only in the Update state. A new bill always goes out with id 0, which is how
    // saving tells an addition from a change.
    b.voucherId = ui->cmdNew->text() == kUpdate ? voucherId() : 0;
    if (b.voucherId != 0)
        b.loaded = loaded();
    b.transactionType = ui->txtTransactionType->text();
    b.vchNo = ui->txtVchNo->text();
    b.date = ui->dtpDate->date();
    b.purchaseTypeId = ui->txtPurchaseTypeID->text();
    b.purchaseTypeName = ui->txtPurchaseTypeName->text();
    b.accountId = ui->txtAccountID->text();
    b.party = ui->txtParty->text();
    b.transactionAccountId = ui->txtTransactionAccountID->text();
    b.transactionAccountName = ui->txtTransactionAccountName->text();
    b.longNarration = ui->txtLongNarration->text();
    for (const QString& c : DetailColumns())
        if (QLineEdit* box = detailBox(c))
            b.details.insert(c, box->text());
    b.items = itemLines();
    b.sundries = sundryLines();
    return b;
}

void frmPurchase::ShowPurchaseBill(qint64 id)
{
    std::optional<LoadedBill> loaded;
    try {
        loaded = LoadPurchaseBill(id);
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    // No such bill leaves the window as it was. Nothing has been written to the boxes up to this
    // point.
    if (!loaded)
        return;
    const PurchaseBill& b = loaded->bill;
    setLoaded(b.loaded);
    // Keeps the name boxes from opening the lookup list and the item name from recalculating
    // amounts while the stored values are put in.
    m_loading = true;
    EnableEntryFrames(true);
    QString note;
    try {
        if (PurchaseNumberNotRequired())
            voucherwindows::GreyNumberBox(ui->txtVchNo);
        // The picker is prepared for the session and then for the stored date before that date is
        // set. A resulting note is kept until the window is complete.
        SetPickerToLastVoucherDate(ui->dtpDate);
        note = voucherwindows::AdmitStoredDate(ui->dtpDate, b.date);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
    ui->txtVoucherID->setText(QString::number(b.voucherId));
    ui->txtTransactionType->setText(b.transactionType);
    ui->dtpDate->setDate(b.date);
    ui->txtVchNo->setText(b.vchNo);
    ui->txtPurchaseTypeID->setText(b.purchaseTypeId);
    ui->txtAccountID->setText(b.accountId);
    ui->txtParty->setText(b.party);
    ui->txtTransactionAccountID->setText(b.transactionAccountId);
    ui->txtTransactionAccountName->setText(b.transactionAccountName);
    ui->txtLongNarration->setText(b.longNarration);
    for (const QString& c : DetailColumns())
        if (QLineEdit* box = detailBox(c))
            box->setText(b.detail(c));
    ui->txtPurchaseTypeName->setText(b.purchaseTypeName);
    setItemLines(b.items);
    setSundryLines(b.sundries);
    // Switched off again before the totals and the stored state are set, so the text handlers work
    // normally from here on.
    m_loading = false;
    UpdatePurchaseTotals();
    setStoredState();
    // A bill with missing rows can still be looked at, but the text kept here makes saveChecks
    // refuse an update, which would otherwise store the bill without them.
    m_updateRefusal = loaded->missing.isEmpty() ? QString() : MissingRowsText(loaded->missing);
    // The messages wait until the window is filled, so the clerk sees the bill they refer to
    // behind them.
    if (!note.isEmpty())
        msg::show(note, msg::Buttons::Ok, msg::Icon::Information);
    if (!m_updateRefusal.isEmpty())
        msg::show(m_updateRefusal, msg::Buttons::Ok, msg::Icon::Information);
}

// One button with two jobs. In the idle state it opens a blank bill and returns. Under Save or
// Update it adds a waiting line, checks the bill, stores it, offers to print it and goes idle.
void frmPurchase::NewClicked()
{
    if (ui->cmdNew->text() == kNew) {
        EnableEntryFrames(true);
        const QDate d = SetPickerToLastVoucherDate(ui->dtpDate);
        if (d.isValid())
            ui->dtpDate->setDate(d);
        ui->cmdNew->setText(kSave);
        ui->cmdClose->setText(kCancel);
        // The kind of bill is fixed when the entry begins. reopenWith may change the header later,
        // but the bill keeps the type it was started with.
        ui->txtTransactionType->setText(kindOfHeader());
        ui->cmdDelete->setEnabled(false);
        ui->cmdPrint->setEnabled(false);
        // Browsing is off during a new entry, because showing another bill would clear what has
        // been typed.
        EnableBrowseButtons(false);
        FocusDateBox(ui->dtpDate);
        return;
    }
    // An item or sundry line taken back for editing, or chosen and not
    // added, goes into its list first; one refused stays in its boxes.
    if (!ui->txtItemID->text().isEmpty()) {
        AddItemClicked();
        if (!ui->txtItemID->text().isEmpty())
            return;
    }
    if (!ui->txtBillSundryID->text().isEmpty()) {
        AddSundryClicked();
        if (!ui->txtBillSundryID->text().isEmpty())
            return;
    }
    if (!saveChecks())
        return;
    // Taken before the save, as txtVchNo is overwritten with the number really used and the
    // message below compares the two.
    const QString shownNumber = ui->txtVchNo->text();
    SavedBill saved;
    // Each refusal returns with the boxes and captions unchanged, so the clerk can correct the
    // bill and save again without retyping it.
    try {
        saved = SavePurchaseBill(shownBill());
    } catch (const records::ChangedByAnotherUser& refusal) {
        vouchers::ShowChangedByAnotherUser(refusal);
        return;
    } catch (const numbering::DuplicateVoucherNumber&) {
        voucherwindows::ShowVchNoAlreadyExists();
        ui->txtVchNo->setFocus();
        return;
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    // PrintClicked below loads the bill by this box, so the new id must be in it before printing
    // and setIdle may clear it only afterwards.
    ui->txtVoucherID->setText(QString::number(saved.voucherId));
    ui->txtVchNo->setText(vouchers::PlainNumber(saved.vchNo));
    EnableEntryFrames(false);
    ui->cmdNew->setText(kNew);
    ui->cmdClose->setText(kClose);
    ui->cmdDelete->setEnabled(false);
    ui->cmdPrint->setEnabled(false);
    EnableBrowseButtons(true);
    // A number another bill took since it was proposed, or an empty box, was
    // replaced by the series' next: the clerk is told the number used.
    msg::show(vouchers::SavedUnderNumberText(QStringLiteral("Purchase Transaction Saved"), shownNumber, saved.vchNo),
        msg::Buttons::Ok, msg::Icon::Information, ui->lblHeader->text());
    PrintClicked();
    setIdle();
}

bool frmPurchase::saveChecks()
{
    // These two checks concern stored bills only: rows found missing at loading, and a stored date
    // that lies outside the session.
    if (ui->cmdNew->text() == kUpdate) {
        if (!m_updateRefusal.isEmpty()) {
            msg::show(m_updateRefusal, msg::Buttons::Ok, msg::Icon::Information);
            return false;
        }
        const QString outside = voucherwindows::DateOutsideSessionText(ui->dtpDate->date());
        if (!outside.isEmpty()) {
            msg::show(outside, msg::Buttons::Ok, msg::Icon::Information);
            return false;
        }
    }
    const PurchaseBill bill = shownBill();
    try {
        if (const auto refusal = FirstRefusal(bill)) {
            msg::show(refusal->message, msg::Buttons::Ok, msg::Icon::Information);
            // The refusal names the widget at fault by its object name. A name that matches no
            // widget still stops the save but leaves the focus where it is.
            if (auto* box = findChild<QWidget*>(refusal->focus))
                box->setFocus();
            return false;
        }
        // Every question must be answered Yes. The first other answer stops the save and leads the
        // clerk to the bill sundry, without asking the rest.
        for (const TaxQuestion& q : TaxQuestions(bill)) {
            if (msg::show(q.text, msg::Buttons::YesNo, msg::Icon::Information, q.title) != msg::Answer::Yes) {
                ui->txtBillSundryName->setFocus();
                return false;
            }
        }
    } catch (const std::exception& e) {
        msg::standardError(e);
        return false;
    }
    return true;
}

void frmPurchase::DeleteClicked()
{
    const qint64 id = voucherId();
    if (id == 0)
        return;
    if (msg::show(DeleteQuestion(id, ui->dtpDate->date(), ui->txtTransactionType->text()), msg::Buttons::YesNo,
            msg::Icon::Question, ui->lblHeader->text())
        != msg::Answer::Yes)
        return;
    try {
        // Deletion takes the record made at loading, not just the id, so it can be refused when
        // another user has changed the bill in the meantime.
        DeletePurchaseBill(loaded());
    } catch (const records::ChangedByAnotherUser& refusal) {
        vouchers::ShowChangedByAnotherUser(refusal);
        return;
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    setIdle();
    msg::show(QStringLiteral("Voucher Deleted."), msg::Buttons::Ok, msg::Icon::Information, QStringLiteral("Deleted"));
}

void frmPurchase::PrintClicked()
{
    try {
        const QVariant ask =
            db::scalar(db::CompanyDatabase, QStringLiteral("SELECT AskForBillPrinting FROM Options LIMIT 1"));
        // Upper and lower case "y" both count as yes here. With any other setting nothing is asked
        // and nothing is printed, even when the clerk pressed Print.
        if (ask.toString().toUpper() != QLatin1String("Y"))
            return;
        if (msg::show(QStringLiteral("Do you want to Print Bill"), msg::Buttons::YesNo, msg::Icon::Question,
                QStringLiteral("Bill Print"))
            != msg::Answer::Yes)
            return;
        if (voucherId() == 0)
            return;
        // The bill as stored, whatever the boxes show since it was loaded.
        const std::optional<LoadedBill> stored = LoadPurchaseBill(voucherId());
        // The report is shown only if the bill was found and its print data was filled, so the
        // layout never opens on data this call did not prepare.
        if (stored && FillPurchaseBillPrinting(stored->bill))
            printing::showReportFile(kBillLayout);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmPurchase::CloseClicked()
{
    // With a bill in progress the button only abandons it, after a question, and the window stays
    // open. Once idle, the same button closes the window.
    if (ui->cmdClose->text() != kCancel) {
        closeChildWindow(this);
        return;
    }
    if (msg::show(QStringLiteral("Do you want to Cancel Transaction?"), msg::Buttons::YesNo, msg::Icon::Question,
            QStringLiteral(" "))
        != msg::Answer::Yes)
        return;
    setIdle();
}

void frmPurchase::BrowseClicked(Browse button)
{
    std::optional<qint64> found;
    try {
        // The id is 0 when no bill is shown, and the type box is empty when idle, so the kind from
        // the header goes along as well.
        found = BrowsePurchaseBill(button, voucherId(), ui->txtTransactionType->text(), kindOfHeader());
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    if (!found) {
        msg::show(QStringLiteral("No More Records"), msg::Buttons::Ok, msg::Icon::Information,
            QStringLiteral("That's All"));
        return;
    }
    // Cleared only once another bill is found. At either end of the records the current bill stays
    // on screen.
    ClearPurchaseWindow();
    ShowPurchaseBill(*found);
}

// ---------------------------------------------------------------------------
// Keys and focus
// ---------------------------------------------------------------------------

bool frmPurchase::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress) {
        // Remembers which of these widgets last got a key press. The transport and tax windows
        // open only if it was the party or the narration, and F3 pressed in the lookup list falls
        // back on it.
        for (QWidget* w : {static_cast<QWidget*>(ui->txtPurchaseTypeName), static_cast<QWidget*>(ui->txtParty),
                 static_cast<QWidget*>(ui->txtTransactionAccountName), static_cast<QWidget*>(ui->txtItemName),
                 static_cast<QWidget*>(ui->txtBillSundryName), static_cast<QWidget*>(ui->txtLongNarration),
                 static_cast<QWidget*>(ui->cmdNew)})
            if (watched == w)
                m_lastKeyBox = w;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == ui->LV1 && key == Qt::Key_Delete) {
            // With no current row this deletes a null pointer, which does nothing. Returning true
            // keeps the list from handling the key as well.
            delete ui->LV1->currentItem();
            UpdatePurchaseTotals();
            return true;
        }
        if (watched == ui->LV2 && key == Qt::Key_Delete) {
            delete ui->LV2->currentItem();
            UpdatePurchaseTotals();
            return true;
        }
    } else if (type == QEvent::KeyRelease) {
        // On release the typed character is already in the box. Using keys instead of textChanged
        // also keeps price and amount from setting each other off: code that writes one does not
        // trigger the calculation of the other.
        if (watched == ui->txtQty || watched == ui->txtPrice) {
            UpdateItemAmount();
        } else if (watched == ui->txtSubTotal) {
            // The reverse of UpdateItemAmount: an amount typed by hand gives the price. No result
            // leaves the price as it is.
            if (const auto price = PriceFromAmount(ui->txtItemID->text(), ui->txtQty->text(), ui->txtItemName->text(),
                    ui->txtPrice->text(), ui->txtSubTotal->text()))
                ui->txtPrice->setText(*price);
            if (!ui->txtItemID->text().isEmpty() && !ui->txtQty->text().isEmpty()
                && !ui->txtItemName->text().isEmpty() && !ui->txtPrice->text().isEmpty())
                ui->cmdAddItem->setEnabled(true);
        }
    } else if (type == QEvent::FocusIn) {
        if (auto* box = qobject_cast<QLineEdit*>(watched)) {
            // Painting every box idle first removes the focus colour from the box just left,
            // without having to remember which one it was.
            PaintPurchaseTextBoxes();
            paint(box, shared::FocusBackColor);
            if (box == ui->txtPurchaseTypeName)
                FillLookupList(LookupKind::PurchaseType, box->text());
            else if (box == ui->txtParty)
                FillLookupList(LookupKind::Party, box->text());
            else if (box == ui->txtTransactionAccountName)
                FillLookupList(LookupKind::PurchaseAccount, box->text());
            else if (box == ui->txtItemName)
                FillLookupList(LookupKind::Item, box->text());
            else if (box == ui->txtBillSundryName)
                FillLookupList(LookupKind::BillSundry, box->text());
            box->selectAll();
        }
    } else if (type == QEvent::FocusOut
        && !voucherwindows::FromOtherWindow(static_cast<QFocusEvent*>(event)->reason())) {
        // Reached only for focus changes that FromOtherWindow does not pick out, so those neither
        // check the number nor open the tax window.
        if (watched == ui->dtpDate)
            ui->lblDay->setText(QLatin1Char('(') + voucherwindows::DayName(ui->dtpDate->date()) + QLatin1Char(')'));
        else if (watched == ui->txtVchNo)
            checkVoucherNumber();
        else if (watched == ui->txtLongNarration)
            ShowPurchaseTaxDetails();
    }
    // Except for Delete in the two lists, the events are only observed here and still reach their
    // widgets.
    return ChildWindow::eventFilter(watched, event);
}

// Handles the window's special keys ahead of its usual ones. True means the key has been used up;
// false lets it go on, which is how Enter still moves to the next box after a choice.
bool frmPurchase::previewKey(QKeyEvent* key)
{
    QWidget* focus = QApplication::focusWidget();
    const int k = key->key();
    if (focus == ui->lvwTemp) {
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            ChooseLookupRow();
            return false; // the window's Enter then moves on from the name box
        }
        if (k == Qt::Key_Space) {
            ChooseLookupRow();
            return true;
        }
        if (k == Qt::Key_Backspace) {
            nameBoxOf(m_lookupKind)->setFocus();
            return true;
        }
        if (k != Qt::Key_F3)
            return false;
        // F3 in the lookup list acts as if pressed in the box the list was opened from. Other keys
        // have already returned above.
        focus = m_lastKeyBox;
    }
    const bool nameBox = focus == ui->txtPurchaseTypeName || focus == ui->txtParty
        || focus == ui->txtTransactionAccountName || focus == ui->txtItemName || focus == ui->txtBillSundryName;
    if (focus && (nameBox || focus == ui->txtLongNarration || focus == ui->cmdNew))
        m_lastKeyBox = focus;
    switch (k) {
    case Qt::Key_Down:
        if ((nameBox || focus == ui->txtLongNarration || focus == ui->cmdNew) && ui->lvwTemp->isVisible()) {
            ui->lvwTemp->setFocus();
            return true;
        }
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter in an empty name box brings up the whole list and stays there, instead of moving
        // on with nothing chosen.
        if (nameBox && static_cast<QLineEdit*>(focus)->text().isEmpty()) {
            auto* box = static_cast<QLineEdit*>(focus);
            const LookupKind kind = box == ui->txtPurchaseTypeName ? LookupKind::PurchaseType
                : box == ui->txtParty                              ? LookupKind::Party
                : box == ui->txtTransactionAccountName             ? LookupKind::PurchaseAccount
                : box == ui->txtItemName                           ? LookupKind::Item
                                                                   : LookupKind::BillSundry;
            FillLookupList(kind, QString());
            return true;
        }
        // The shared list may still hold rows of another kind. Without this test, Enter could put
        // such a row into the wrong boxes.
        if (nameBox && focus == nameBoxOf(m_lookupKind)
            && picklists::EnterMatch(static_cast<QLineEdit*>(focus), ui->lvwTemp)) {
            // The entry named exactly, else the highlighted one, is taken; the window's Enter
            // then moves on from the name box.
            ChooseLookupRow();
        }
        return false;
    case Qt::Key_F2:
        // F2 walks through the bill from item to bill sundry to narration to the New button, where
        // one more press clicks it and, with an entry in progress, saves the bill.
        if (focus == ui->txtItemName)
            ui->txtBillSundryName->setFocus();
        else if (focus == ui->txtBillSundryName)
            ui->txtLongNarration->setFocus();
        else if (focus == ui->txtLongNarration)
            ui->cmdNew->setFocus();
        else if (focus == ui->cmdNew)
            ui->cmdNew->click();
        else
            return false;
        return true;
    case Qt::Key_F3:
        if (focus == ui->txtParty || focus == ui->txtTransactionAccountName)
            WindowRegistry::open(QStringLiteral("frmAccounts"), OpenRequest{});
        else if (focus == ui->txtBillSundryName)
            WindowRegistry::open(QStringLiteral("frmBillSundry"), OpenRequest{});
        else
            return false;
        return true;
    case Qt::Key_F4:
        if (focus == ui->txtParty)
            picklists::openPartyFinder(this, picklists::kPurchaseCaller, ui->txtParty->text());
        else if (focus == ui->txtLongNarration)
            picklists::openNarrationViewer(this, picklists::kPurchaseCaller, ui->txtLongNarration->text());
        else
            return false;
        return true;
    default:
        return false;
    }
}
