#include "vouchers/windows/frmCombinedPayment.h"
#include "ui_frmCombinedPayment.h"

#include "ui/WindowRegistry.h"
#include "data/Balances.h"
#include "data/DbModule.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "ui/DatePickers.h"
#include "ui/KeyFilter.h"
#include "ui/PickLists.h"
#include "ui/WindowKeys.h"
#include "vouchers/NumberText.h"
#include "vouchers/StoredVoucherActions.h"
#include "vouchers/VoucherNumbering.h"
#include "vouchers/VoucherPosting.h"
#include "vouchers/VoucherTypes.h"
#include "vouchers/windows/VoucherWindowSupport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>

REGISTER_WINDOW(frmCombinedPayment);

using namespace vouchers;

namespace {

constexpr auto kTail = msg::Tail::TrailingBlank;

bool isEnter(const QKeyEvent* key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && !(key->modifiers() & ~Qt::KeypadModifier);
}

} // namespace

frmCombinedPayment::frmCombinedPayment(QWidget* parent) : ChildWindow(parent), ui(new Ui::frmCombinedPayment)
{
    ui->setupUi(this);
    // The account name takes what the amount leaves: the amount is always
    // in sight, whatever the width of the window.
    ui->LVDr->header()->setStretchLastSection(false);
    ui->LVDr->header()->setSectionResizeMode(2, QHeaderView::Stretch);
    ui->LVDr->setColumnWidth(3, 167);
    for (int col : {0, 1, 4, 5})
        ui->LVDr->setColumnHidden(col, true);
    ui->LVDr->headerItem()->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    ui->lvwTemp->hide();
    ui->lvwTemp->setColumnHidden(0, true);
    voucherwindows::ClickFocusOnly(ui->MonthView1);

    KeyFilter::install(ui->txtAccountName, FilterQuoteKey);
    KeyFilter::install(ui->txtAccountName1, FilterQuoteKey);
    KeyFilter::installAmount(ui->txtAmount, FilterNumericKey, KeyFilter::Focus::SelectAll);
    KeyFilter::install(ui->txtVchNo, FilterNumericKey);
    ui->txtVchNo->setMaxLength(numbering::kNumberDigits);

    connect(ui->cmdSave, &QPushButton::clicked, this, [this] { SaveClicked(); });
    connect(ui->cmdDelete, &QPushButton::clicked, this, [this] { DeleteClicked(); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { closeClicked(); });
    connect(ui->cmdAddItemDr, &QPushButton::clicked, this, [this] {
        AddLine();
        ui->lvwTemp->hide();
    });
    connect(ui->txtAmount, &QLineEdit::textChanged, this, [this] { UpdateAddItemButton(); });
    connect(ui->txtAccountID, &QLineEdit::textChanged, this, [this] { UpdateAddItemButton(); });
    connect(ui->txtAccountName, &QLineEdit::textChanged, this, [this] { lookup(1); });
    connect(ui->txtAccountName1, &QLineEdit::textChanged, this, [this] { lookup(2); });
    // A name typed over a chosen account drops it (and its balance).
    picklists::DropChoiceOnTyping(ui->txtAccountName, this, [this] {
        ui->txtAccountID->clear();
        ui->lblBalance->clear();
    });
    picklists::DropChoiceOnTyping(ui->txtAccountName1, this, [this] {
        ui->txtAccountID1->clear();
        ui->lblBalance1->clear();
    });
    connect(ui->LVDr, &QTreeWidget::itemDoubleClicked, this, [this] { takeBackLine(); });
    for (QLineEdit* box : {ui->txtVchNo, ui->txtAccountName1, ui->txtAccountName, ui->txtAmount,
             ui->txtShortNarration, ui->txtLongNarration})
        connect(box, &QLineEdit::textEdited, this, [this] { m_changed = true; });
    connect(ui->dtpDate, &QDateEdit::dateChanged, this, [this] {
        if (!m_loading)
            m_changed = true;
    });
    connect(ui->lvwTemp, &QTreeWidget::itemDoubleClicked, this, [this] { choose(); });

    for (QWidget* w : {static_cast<QWidget*>(ui->txtVchNo), static_cast<QWidget*>(ui->dtpDate),
             static_cast<QWidget*>(ui->txtAmount), static_cast<QWidget*>(ui->txtAccountName),
             static_cast<QWidget*>(ui->txtAccountName1)})
        w->installEventFilter(this);

    KeyPreview::install(this, ui->cmdClose, [this](QKeyEvent* key) {
        QObject* watched = QApplication::focusWidget();
        return previewKey(watched ? watched : this, key);
    });
}

frmCombinedPayment::~frmCombinedPayment()
{
    delete ui;
}

void frmCombinedPayment::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    m_loading = true;
    openVoucher(request);
    m_loading = false;
    m_changed = false;
}

void frmCombinedPayment::openVoucher(const OpenRequest& request)
{
    EnterTransactionForm();
    if (!request.header.isEmpty())
        setHeaderText(ui->lblHeader, request.header);
    if (!db::isOpen(db::CompanyDatabase) && !OpenCompanyDatabase())
        return;
    ui->MonthView1->setSelectedDate(QDate::currentDate());
    voucherwindows::ShowCurrentUser(ui->lblUserFullName, ui->lblPosition);
    const QDate d = SetPickerToLastVoucherDate(ui->dtpDate);
    if (d.isValid())
        ui->dtpDate->setDate(d);
    m_lookupEnabled = true;
    m_entryInProgress = false;
    m_entryMode = request.entryMode == 1 ? 1 : 0;
    if (m_entryMode == 1)
        LoadStoredVoucher(request.recordId);
    else
        ui->cmdDelete->setEnabled(false);
}

bool frmCombinedPayment::holdsEntry() const
{
    return voucherwindows::HoldsEntry(
        !m_lines.isEmpty(), {ui->txtAccountName, ui->txtAmount, ui->txtShortNarration, ui->txtLongNarration});
}

void frmCombinedPayment::reopenWith(const OpenRequest& request)
{
    if (request.entryMode == 1 && request.recordId != 0) {
        // The dispatcher asked before handing over another voucher while an
        // entry was in progress; the window now shows that voucher alone.
        m_loading = true;
        ClearEntryBoxes();
        m_lines.clear();
        showLines();
        ui->txtTotalDrAmount->clear();
        ui->lvwTemp->hide();
        SetPickerToActiveSession(ui->dtpDate);
        m_lookupEnabled = true;
        m_entryInProgress = false;
        m_entryMode = 1;
        ChildWindow::openWith(request);
        if (!request.header.isEmpty())
            setHeaderText(ui->lblHeader, request.header);
        LoadStoredVoucher(request.recordId);
        m_loading = false;
        m_changed = false;
        return;
    }
    // A menu item relabels a window entering new vouchers; a stored voucher
    // keeps its own type.
    if (m_entryMode == 0 && !request.header.isEmpty())
        setHeaderText(ui->lblHeader, request.header);
}

QString frmCombinedPayment::transactionType() const
{
    if (m_entryMode == 1)
        return m_storedType;
    const auto type = TypeOfHeader(ui->lblHeader->text());
    return type && type->transactionType.startsWith(QLatin1String("Combined")) ? type->transactionType
                                                                                : QStringLiteral("Combined Payment");
}

QString frmCombinedPayment::lineSide() const
{
    const auto type = TypeOfTransaction(transactionType());
    return type ? type->side : QStringLiteral("D");
}

QString frmCombinedPayment::numberingColumn() const
{
    const auto type = TypeOfTransaction(transactionType());
    return type ? type->numberingColumn : QString();
}

void frmCombinedPayment::setVoucherLoaded(const records::Loaded& loaded, const QString& type)
{
    setLoaded(loaded);
    m_voucherId = loaded.key;
    m_storedType = type;
    ui->cmdSave->setEnabled(m_voucherId != 0);
    ui->cmdDelete->setEnabled(m_voucherId != 0);
}

void frmCombinedPayment::LoadStoredVoucher(qint64 voucherId)
{
    // Until the voucher is read the window holds none: a failed read must not
    // leave Save or Delete aimed at the voucher shown before.
    setVoucherLoaded({}, QString());
    const std::optional<StoredVoucher> v = ReadVoucherOrReport(voucherId);
    if (!v)
        return;
    try {
        if (const auto type = TypeOfTransaction(v->transactionType)) {
            if (numbering::ReadScheme(type->numberingColumn) == numbering::kNotRequired)
                voucherwindows::GreyNumberBox(ui->txtVchNo);
        }
    } catch (const std::exception& e) {
        msg::standardError(e, kTail);
    }
    setVoucherLoaded(v->loaded, v->transactionType);
    const QString note = voucherwindows::ShowStoredHeader(
        *v, ui->txtVoucherID, ui->txtTranType, ui->txtVchNo, ui->dtpDate, ui->txtLongNarration);
    const QString side = lineSide();
    m_lookupEnabled = false; // the stored names arrive without a lookup
    for (const PostingLine& p : v->lines) {
        if (p.dc == side) {
            CombinedLine l;
            l.accountId = QString::number(p.accountId);
            l.accountName = p.accountName;
            l.amount = PlainNumber(p.amount);
            l.shortNarration = p.shortNarration.value_or(QString());
            m_lines << l;
        } else if (p.dc == OtherSide(side)) {
            ui->txtAccountID1->setText(QString::number(p.accountId));
            ui->txtAccountName1->setText(p.accountName);
        }
    }
    m_lookupEnabled = true;
    showLines();
    if (!note.isEmpty())
        msg::show(note, msg::Buttons::Ok, msg::Icon::Information);
}

// ---------------------------------------------------------------------------
// Lines
// ---------------------------------------------------------------------------

void frmCombinedPayment::showLines()
{
    ui->LVDr->clear();
    for (const CombinedLine& l : m_lines) {
        auto* item = new QTreeWidgetItem(ui->LVDr);
        item->setText(0, l.accountId);
        item->setText(2, l.accountName);
        item->setText(3, voucherwindows::ShownAmount(l.amount));
        item->setText(5, l.shortNarration);
        item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    }
    ui->LVDr->setCurrentItem(nullptr);
    ui->txtTotalDrAmount->setText(voucherwindows::ShownAmount(CombinedTotalText(m_lines)));
}

void frmCombinedPayment::UpdateAddItemButton()
{
    ui->cmdAddItemDr->setEnabled(NumericValue(ui->txtAmount->text()) != 0 && !ui->txtAccountID->text().isEmpty());
}

void frmCombinedPayment::AddLine()
{
    const std::optional<double> amount = amounts::ReadAmount(ui->txtAmount->text());
    if (!amount) {
        // Refused before the line is begun: list and total stay as they were.
        msg::standardError(13, QStringLiteral("Type mismatch"), kTail);
        return;
    }
    // The payment mode's own account is no line of the voucher: refused as
    // the save refuses it.
    const qint64 modeId = qint64(NumericValue(ui->txtAccountID1->text()));
    if (modeId != 0 && qint64(NumericValue(ui->txtAccountID->text())) == modeId) {
        msg::show(AccountOnBothSides(ui->txtAccountName->text()).description(), msg::Buttons::Ok,
            msg::Icon::Information);
        ui->txtAccountName->setFocus();
        return;
    }
    CombinedLine l;
    l.accountId = ui->txtAccountID->text();
    l.accountName = ui->txtAccountName->text();
    l.amount = PlainNumber(LineAmount(*amount));
    l.shortNarration = ui->txtShortNarration->text();
    m_lines << l;
    m_lookupEnabled = false;
    ui->txtAccountName->clear();
    ui->txtAccountID->clear();
    ui->txtAmount->clear();
    ui->lblBalance->clear();
    ui->txtShortNarration->clear();
    showLines();
    m_changed = true;
    ui->txtAccountName->setFocus();
}

void frmCombinedPayment::takeBackLine()
{
    QTreeWidgetItem* item = ui->LVDr->currentItem();
    if (m_lines.isEmpty() || !item)
        return;
    const CombinedLine l = m_lines.takeAt(ui->LVDr->indexOfTopLevelItem(item));
    ui->txtAccountID->setText(l.accountId);
    ui->txtAccountName->setText(l.accountName);
    ui->txtAmount->setText(l.amount);
    ui->txtShortNarration->setText(l.shortNarration);
    showLines();
    m_changed = true;
    ui->lblBalance->setText(BalanceText(GetAccountBalance(qint64(NumericValue(l.accountId))).value()));
}

void frmCombinedPayment::removeLine()
{
    QTreeWidgetItem* item = ui->LVDr->currentItem();
    if (m_lines.isEmpty() || !item)
        return;
    m_lines.removeAt(ui->LVDr->indexOfTopLevelItem(item));
    showLines();
    m_changed = true;
}

void frmCombinedPayment::amountEntered()
{
    // Without an account an empty account box takes the focus; a name typed
    // there that chose nothing leaves it here, so what is typed next never
    // lands in the account box.
    if (ui->txtAccountID->text().isEmpty() && ui->txtAccountName->text().isEmpty()) {
        ui->txtAccountName->setFocus();
        return;
    }
    ui->txtAmount->selectAll();
}

void frmCombinedPayment::amountLeft(int focusReason)
{
    voucherwindows::HoldEmptyAmount(ui->txtAmount, !ui->txtAccountID->text().isEmpty(), focusReason);
}

// ---------------------------------------------------------------------------
// Number box
// ---------------------------------------------------------------------------

void frmCombinedPayment::numberBoxEntered()
{
    if (m_entryMode != 1 && !numberingColumn().isEmpty()) {
        try {
            if (const auto n = numbering::ProposeNumber(numberingColumn(), transactionType(), ui->dtpDate->date()))
                ui->txtVchNo->setText(QString::number(*n));
        } catch (const std::exception& e) {
            msg::standardError(e, kTail);
        }
    }
    m_lookupEnabled = true;
    ui->txtVchNo->selectAll();
}

void frmCombinedPayment::numberBoxLeft()
{
    if (m_entryMode == 1 || numberingColumn().isEmpty() || voucherwindows::LeavingTheWindow(this, ui->cmdClose))
        return;
    bool duplicate = false;
    try {
        duplicate = numbering::IsDuplicateNumber(numberingColumn(), transactionType(), ui->txtVchNo->text());
    } catch (const std::exception& e) {
        msg::standardError(e, kTail);
        return;
    }
    if (duplicate) {
        voucherwindows::ShowVchNoAlreadyExists();
        ui->txtVchNo->setFocus();
    }
}

void frmCombinedPayment::dateBoxEntered()
{
    // No type (no stored voucher loaded): nothing to number.
    if (numberingColumn().isEmpty())
        return;
    try {
        if (numbering::ReadScheme(numberingColumn()) == numbering::kNotRequired)
            voucherwindows::GreyNumberBox(ui->txtVchNo);
    } catch (const std::exception& e) {
        msg::standardError(e, kTail);
    }
}

// ---------------------------------------------------------------------------
// Account lookup
// ---------------------------------------------------------------------------

QLineEdit* frmCombinedPayment::idBoxOf(int target) const
{
    return target == 2 ? ui->txtAccountID1 : ui->txtAccountID;
}

QLineEdit* frmCombinedPayment::nameBoxOf(int target) const
{
    return target == 2 ? ui->txtAccountName1 : ui->txtAccountName;
}

void frmCombinedPayment::lookup(int target)
{
    if (!m_lookupEnabled)
        return;
    UpdateAddItemButton();
    m_lookupTarget = target;
    QList<AccountRow> rows;
    try {
        const bool restricted = RestrictedEntriesOn();
        const AccountList list = target == 2 ? ListForPaymentMode(restricted) : ListForCombinedLine(restricted);
        rows = FindAccounts(list, nameBoxOf(target)->text());
    } catch (const std::exception& e) {
        msg::standardError(e, kTail);
        return;
    }
    FillAccountList(rows);
}

void frmCombinedPayment::FillAccountList(const QList<AccountRow>& rows)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ui->lvwTemp->show();
    ui->lvwTemp->clear();
    ui->lvwTemp->setHeaderLabels({QStringLiteral("ID"), QStringLiteral("Account")});
    ui->lvwTemp->setColumnHidden(0, true);
    ui->lvwTemp->header()->setStretchLastSection(false);
    ui->lvwTemp->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    for (const AccountRow& r : rows) {
        auto* item = new QTreeWidgetItem(ui->lvwTemp);
        item->setText(0, QString::number(r.accountId));
        item->setText(1, r.name);
    }
    picklists::HighlightMatch(nameBoxOf(m_lookupTarget), ui->lvwTemp);
    QApplication::restoreOverrideCursor();
}

void frmCombinedPayment::choose()
{
    if (ui->lvwTemp->topLevelItemCount() == 0) {
        msg::show(QStringLiteral("No Item to Select...!"), msg::Buttons::Ok, msg::Icon::Critical);
        ui->lvwTemp->hide();
        return;
    }
    QTreeWidgetItem* item = ui->lvwTemp->currentItem() ? ui->lvwTemp->currentItem() : ui->lvwTemp->topLevelItem(0);
    const QString id = item->text(0);
    const QString name = item->text(1);
    const int target = m_lookupTarget;
    idBoxOf(target)->setText(id);
    nameBoxOf(target)->setText(name);
    ui->lvwTemp->hide();
    nameBoxOf(target)->setFocus();
    (target == 2 ? ui->lblBalance1 : ui->lblBalance)
        ->setText(BalanceText(GetAccountBalance(id.toLongLong()).value()));
}

// ---------------------------------------------------------------------------
// Keys and focus
// ---------------------------------------------------------------------------

bool frmCombinedPayment::HandleEntryKey(int keySource, QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Down:
        if (!ui->lvwTemp->isVisible())
            return false;
        ui->lvwTemp->setFocus();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (keySource == 1 && ui->txtAccountName->text().isEmpty()) {
            lookup(1);
            ui->txtAccountName1->setFocus();
        } else if (keySource == 2 && ui->txtAccountName1->text().isEmpty()) {
            lookup(2);
            FocusDateBox(ui->dtpDate);
        } else if ((keySource == 1 || keySource == 2) && m_lookupTarget == keySource
            && picklists::EnterMatch(nameBoxOf(keySource), ui->lvwTemp)) {
            // The account named exactly, else the highlighted one, is taken.
            choose();
        }
        return true;
    case Qt::Key_F2:
        if (keySource == 1)
            ui->txtLongNarration->setFocus();
        else if (keySource == 2)
            ui->txtAccountName->setFocus();
        else if (keySource == 3)
            ui->cmdSave->setFocus();
        else
            ui->cmdSave->click();
        return true;
    case Qt::Key_F3:
        if (keySource == 1 || keySource == 2)
            WindowRegistry::open(QStringLiteral("frmAccounts"), OpenRequest{});
        return true;
    case Qt::Key_F4:
        // The narration viewer lists payment narrations and answers into
        // this window's long narration.
        if (keySource == 3)
            picklists::openNarrationViewer(this, picklists::kPaymentCaller, ui->txtLongNarration->text());
        return true;
    default: return false;
    }
}

bool frmCombinedPayment::previewKey(QObject* watched, QKeyEvent* key)
{
    int source = 0;
    if (watched == ui->txtAccountName)
        source = 1;
    else if (watched == ui->txtAccountName1)
        source = 2;
    else if (watched == ui->txtLongNarration)
        source = 3;
    else if (watched == ui->cmdSave)
        source = 4;
    if (isEnter(key)) {
        m_entryInProgress = true;
        if (source == 1 || source == 2)
            HandleEntryKey(source, key);
        else if (watched == ui->lvwTemp)
            choose();
        else if (auto* button = qobject_cast<QPushButton*>(watched); button && button->isEnabled())
            button->click();
        voucherwindows::TabFromFocus(this);
        return true;
    }
    if (source)
        return HandleEntryKey(source, key);
    if (watched == ui->lvwTemp) {
        if (key->key() == Qt::Key_Space) {
            choose();
            return true;
        }
        if (key->key() == Qt::Key_Backspace) {
            nameBoxOf(m_lookupTarget)->setFocus();
            return true;
        }
    }
    if (watched == ui->LVDr && key->key() == Qt::Key_Delete) {
        removeLine();
        return true;
    }
    return false;
}

bool frmCombinedPayment::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const auto* focus = static_cast<QFocusEvent*>(event);
        if (!voucherwindows::FromOtherWindow(focus->reason())) {
            const bool in = event->type() == QEvent::FocusIn;
            if (watched == ui->txtAmount) {
                in ? amountEntered() : amountLeft(focus->reason());
            } else if ((watched == ui->txtAccountName || watched == ui->txtAccountName1) && in) {
                m_lookupEnabled = true;
                lookup(watched == ui->txtAccountName1 ? 2 : 1);
            } else if (watched == ui->txtVchNo) {
                in ? numberBoxEntered() : numberBoxLeft();
            } else if (watched == ui->dtpDate && in) {
                dateBoxEntered();
            }
        }
    }
    return ChildWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Save, delete, close
// ---------------------------------------------------------------------------

void frmCombinedPayment::ClearEntryBoxes()
{
    for (QLineEdit* box : findChildren<QLineEdit*>())
        if (box->objectName().startsWith(QLatin1String("txt")))
            box->clear();
    ui->lblBalance->clear();
    ui->lblBalance1->clear();
}

void frmCombinedPayment::SaveClicked()
{
    if (m_entryMode == 1 && m_voucherId == 0)
        return; // no stored voucher was loaded
    // A line taken back for editing, or typed and not added, goes in first.
    if (voucherwindows::LineLeftInBoxesRefused(ui->txtAccountID, ui->txtAccountName, ui->txtAmount, [this] {
            AddLine();
            ui->lvwTemp->hide();
        }))
        return;
    if (m_lines.isEmpty()) {
        msg::show(QStringLiteral("No Entry to Save"), msg::Buttons::Ok, msg::Icon::Information,
            QStringLiteral("Entry Not Saved"));
        const QString vchNo = ui->txtVchNo->text();
        ClearEntryBoxes();
        if (m_entryMode == 1) {
            // The stored voucher is not touched; the window stays open and
            // keeps its number for the lines entered again.
            ui->txtVchNo->setText(vchNo);
            return;
        }
        ui->lvwTemp->hide();
        showLines();
        ui->txtTotalDrAmount->clear();
        FocusDateBox(ui->dtpDate);
        m_entryInProgress = false;
        m_changed = false;
        return;
    }
    const qint64 modeId = qint64(NumericValue(ui->txtAccountID1->text()));
    if (modeId == 0) {
        msg::show(QStringLiteral("Please Choose a Valid Payment Mode"), msg::Buttons::Ok, msg::Icon::Critical);
        ui->txtAccountName1->setFocus();
        return;
    }
    if (m_entryMode == 1) {
        const QString outside = voucherwindows::DateOutsideSessionText(ui->dtpDate->date());
        if (!outside.isEmpty()) {
            msg::show(outside, msg::Buttons::Ok, msg::Icon::Critical);
            FocusDateBox(ui->dtpDate);
            return;
        }
    }
    if (voucherwindows::NumberRefused(ui->txtVchNo, numbering::kVchNoBox))
        return;
    const QString type = transactionType();
    VoucherHeader header;
    header.transactionType = type;
    header.vchNo = NumericValue(ui->txtVchNo->text());
    header.date = ui->dtpDate->date();
    header.longNarration = ui->txtLongNarration->text();
    header.session = VoucherSession::current();
    const QList<PostingLine> lines = CombinedPostingLines(lineSide(), m_lines, modeId, ui->txtAccountName1->text());
    const QString shownNumber = ui->txtVchNo->text();
    double storedNumber = 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        if (m_entryMode == 1) {
            storedNumber = RewriteVoucher(loaded(), header, lines);
        } else {
            const PostedVoucher posted = PostNumberedVoucher(numberingColumn(), header, lines);
            ui->txtVoucherID->setText(QString::number(posted.voucherId));
            storedNumber = posted.vchNo;
        }
    } catch (const records::ChangedByAnotherUser& refusal) {
        QApplication::restoreOverrideCursor();
        ShowChangedByAnotherUser(refusal);
        return;
    } catch (const numbering::DuplicateVoucherNumber&) {
        // Another user stored the typed number since the box was left.
        QApplication::restoreOverrideCursor();
        voucherwindows::ShowVchNoAlreadyExists();
        ui->txtVchNo->setFocus();
        return;
    } catch (const AccountOnBothSides& e) {
        // The payment mode stands among the lines: a voucher that moves
        // nothing.
        QApplication::restoreOverrideCursor();
        msg::show(e.description(), msg::Buttons::Ok, msg::Icon::Information);
        ui->txtAccountName1->setFocus();
        return;
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        msg::standardError(e, kTail);
        return;
    }
    QApplication::restoreOverrideCursor();
    ui->txtTranType->setText(type);
    // A number another voucher carries, or an empty box, was replaced by the
    // series' next: the clerk is told the number used.
    if (storedNumber != NumericValue(shownNumber))
        ui->txtVchNo->setText(PlainNumber(storedNumber));
    msg::show(SavedUnderNumberText(type + QStringLiteral(" Transaction Saved"), shownNumber, storedNumber),
        msg::Buttons::Ok, msg::Icon::Information);
    if (m_entryMode == 1) {
        unload();
        return;
    }
    ClearEntryBoxes();
    ui->lvwTemp->hide();
    m_lines.clear();
    showLines();
    ui->txtTotalDrAmount->clear();
    FocusDateBox(ui->dtpDate);
    m_entryInProgress = false;
    m_changed = false;
}

void frmCombinedPayment::DeleteClicked()
{
    if (m_entryMode != 1 || m_voucherId == 0)
        return;
    if (!AskAndDeleteVoucher(loaded(), ui->dtpDate->date(), ui->txtTranType->text()))
        return;
    setVoucherLoaded({}, QString());
    ClearEntryBoxes();
    m_lines.clear();
    showLines();
    ui->txtTotalDrAmount->clear();
    ui->cmdClose->setText(QStringLiteral("&Close"));
    m_changed = false;
    msg::show(QStringLiteral("Voucher Deleted."), msg::Buttons::Ok, msg::Icon::Information);
    closeClicked();
}

void frmCombinedPayment::closeClicked()
{
    // Asked whenever closing would lose something: after an Enter, or with a
    // line entered or a box changed and not saved.
    if (hasEntryInProgress()) {
        if (!msg::askYesNo(QStringLiteral("Do you want to Cancel Transaction?")))
            return;
        m_lines.clear();
        showLines();
        ClearEntryBoxes();
    }
    unload();
}

void frmCombinedPayment::unload()
{
    m_closeConfirmed = true;
    closeChildWindow(this);
}

void frmCombinedPayment::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        placeChildWindow(this, QPoint(0, 1));
    }
}

void frmCombinedPayment::closeEvent(QCloseEvent* event)
{
    ChildWindow::closeEvent(event);
    if (event->isAccepted())
        LeaveTransactionForm();
}
