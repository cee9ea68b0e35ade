/*
 * Keeps the bill sundry masters: lists and searches them, and adds, changes or deletes one through
 * the entry boxes. A double-click, Space or Enter in the list reads a stored row into the boxes
 * together with its loaded state, which update and delete hand back so that another user's change
 * is noticed. The account is picked from a pop-up list that fills the id and the name. The list is
 * built from two sets of ids, the last query's and those added since, and its rows are read again
 * at each fill. The captions of the Add and Close buttons hold the mode of the window, so each
 * path that ends an entry must restore them.
 */
#include "vouchers/windows/frmBillSundry.h"
#include "ui_frmBillSundry.h"

#include "ui/WindowRegistry.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "ui/KeyFilter.h"
#include "ui/WindowKeys.h"
#include "vouchers/NumberText.h"
#include "vouchers/StoredVoucherActions.h"
#include "vouchers/windows/VoucherWindowSupport.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTreeWidgetItem>

REGISTER_WINDOW(frmBillSundry);

using namespace billsundries;

namespace {

// The captions are compared as well as shown, ampersand included. Nothing sets cmdAdd on opening,
// so its caption in the form must equal kAdd or the first click would be taken as a save.
const QString kAdd = QStringLiteral("&Add");
const QString kSave = QStringLiteral("&Save");
const QString kClose = QStringLiteral("&Close");
const QString kCancel = QStringLiteral("&Cancel");

void infoNoTitle(const QString& text)
{
    msg::show(text, msg::Buttons::Ok, msg::Icon::Information);
}

} // namespace

frmBillSundry::frmBillSundry(QWidget* parent) : ChildWindow(parent), ui(new Ui::frmBillSundry)
{
    ui->setupUi(this);
    ui->Frame1->hide();
    // The sundry id and the account id stay in the items although hidden; LoadSelectedRow reads
    // the row's id from column 0.
    for (int col : {0, 5})
        ui->lv1->setColumnHidden(col, true);
    ui->lv1->setColumnWidth(1, 250);
    for (int col : {2, 3, 4})
        ui->lv1->setColumnWidth(col, 100);
    ui->lvwTemp->setColumnHidden(0, true);
    ui->lvwTemp->hide();
    voucherwindows::ClickFocusOnly(ui->MonthView1);
    ui->cboApplyOn->setCurrentIndex(-1);
    ui->cboIE->setCurrentIndex(-1);

    KeyFilter::install(ui->txtBillSundryName, FilterQuoteKey);
    KeyFilter::install(ui->txtAccountName, FilterQuoteKey);
    KeyFilter::install(ui->txtSearch, FilterQuoteKey);
    KeyFilter::install(ui->txtPercentage, FilterNumericKey);

    connect(ui->cmdAdd, &QPushButton::clicked, this, [this] { AddClicked(); });
    connect(ui->cmdUpdate, &QPushButton::clicked, this, [this] { UpdateClicked(); });
    connect(ui->cmdDelete, &QPushButton::clicked, this, [this] { DeleteClicked(); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { CloseClicked(); });
    // Clearing the search box is enough: its textChanged handler queries and fills the list.
    connect(ui->cmdRefresh, &QPushButton::clicked, this, [this] { ui->txtSearch->clear(); });
    connect(ui->lv1, &QTreeWidget::itemDoubleClicked, this, [this] { LoadSelectedRow(); });
    connect(ui->lvwTemp, &QTreeWidget::itemDoubleClicked, this, [this] { PickAccount(); });
    connect(ui->txtSearch, &QLineEdit::textChanged, this, [this](const QString& text) {
        try {
            setCurrentSet(NamesFrom(text));
            FillBillSundryList();
        } catch (const std::exception& e) {
            msg::standardError(e);
        }
    });
    // Runs for text set by code too, so loading, clearing or picking a name also shows the pop-up.
    // Code that wants it hidden must hide it after setting the text.
    connect(ui->txtAccountName, &QLineEdit::textChanged, this, [this] { FillBillSundryAccountList(); });
    // A changed name has not been refused yet, so its refusal must be shown again.
    connect(ui->txtBillSundryName, &QLineEdit::textChanged, this, [this] { m_nameRefused = false; });

    // The held type and symbol and their options agree: an option chosen sets
    // the held value, a held value changed marks its option.
    connect(ui->optAdditive, &QRadioButton::toggled, this, [this](bool on) {
        // toggled also fires for the option being switched off; only the one switched on may write
        // its value.
        if (on)
            ui->txtBillSundryType->setText(QStringLiteral("+"));
    });
    connect(ui->optSubtractive, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ui->txtBillSundryType->setText(QStringLiteral("-"));
    });
    connect(ui->optPercentage, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ui->txtSymbol->setText(QStringLiteral("%"));
    });
    connect(ui->optAbsoluteAmount, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ui->txtSymbol->setText(QStringLiteral("0"));
    });
    // Every text other than "+" marks the subtractive option. The two directions do not loop: a
    // loaded "+" marks optAdditive, which writes "+" again, and an unchanged text sends no signal.
    // The symbol below works the same way with "%".
    connect(ui->txtBillSundryType, &QLineEdit::textChanged, this, [this](const QString& t) {
        (t == QLatin1String("+") ? ui->optAdditive : ui->optSubtractive)->setChecked(true);
    });
    connect(ui->txtSymbol, &QLineEdit::textChanged, this, [this](const QString& t) {
        (t == QLatin1String("%") ? ui->optPercentage : ui->optAbsoluteAmount)->setChecked(true);
    });

    for (QLineEdit* box : {ui->txtBillSundryName, ui->txtPercentage, ui->txtAccountName, ui->txtSearch})
        box->installEventFilter(this);
    KeyPreview::install(this, ui->cmdClose, [this](QKeyEvent* key) { return previewKey(key); });
}

frmBillSundry::~frmBillSundry()
{
    delete ui;
}

void frmBillSundry::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    if (!db::isOpen(db::CompanyDatabase) && !OpenCompanyDatabase())
        return;
    // Clearing comes before the query because emptying a filled search box runs a search of its
    // own, which would replace the set of all sundries. The idle state comes last, as it hides the
    // pop-up that clearing the account name may have shown.
    ClearBillSundryWindow();
    try {
        setCurrentSet(AllByName());
        FillBillSundryList();
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
    SetBillSundryIdleState();
}

bool frmBillSundry::hasEntryInProgress() const
{
    // The Cancel caption stands for both a new sundry being entered and a stored one loaded for
    // editing.
    return ui->cmdClose->text() == kCancel;
}

// Keeps only ids; the rows shown come from FillBillSundryList, which the caller runs next when the
// list should follow. The added ids are dropped last, so when the query throws they are kept while
// the query's own ids are already gone.
void frmBillSundry::setCurrentSet(const SundryQuery& query)
{
    m_ids.clear();
    for (const BillSundryRow& r : ReadSundries(query))
        m_ids.append(r.id);
    m_added.clear();
}

// Leaves cmdAdd alone: callers coming from an entry reset its caption and enabled state
// themselves. Update and Delete stay enabled here because both refuse when no id is loaded.
void frmBillSundry::SetBillSundryIdleState()
{
    for (QWidget* f : {static_cast<QWidget*>(ui->fraApplyOn), static_cast<QWidget*>(ui->fraIE),
             static_cast<QWidget*>(ui->fraBillSundryItem), static_cast<QWidget*>(ui->fraType),
             static_cast<QWidget*>(ui->fraFedAs), static_cast<QWidget*>(ui->fraAccountHead)})
        f->setEnabled(false);
    ui->cmdDelete->setEnabled(true);
    ui->cmdUpdate->setEnabled(true);
    ui->cmdClose->setText(kClose);
    ui->lvwTemp->hide();
}

// Set up for a new sundry, which cannot be updated or deleted yet; LoadSelectedRow turns the two
// buttons on again for a stored one.
void frmBillSundry::SetBillSundryEntryState()
{
    for (QWidget* f : {static_cast<QWidget*>(ui->fraApplyOn), static_cast<QWidget*>(ui->fraIE),
             static_cast<QWidget*>(ui->fraBillSundryItem), static_cast<QWidget*>(ui->fraType),
             static_cast<QWidget*>(ui->fraFedAs), static_cast<QWidget*>(ui->fraAccountHead)})
        f->setEnabled(true);
    ui->cmdDelete->setEnabled(false);
    ui->cmdUpdate->setEnabled(false);
    ui->cmdClose->setText(kCancel);
}

// The signals of the boxes stay active: a filled search box lists again with an empty search, and
// a filled account name shows the pop-up. Call it before setting a list or hiding the pop-up. The
// two combo boxes keep their choice.
void frmBillSundry::ClearBillSundryWindow()
{
    for (QLineEdit* box : {ui->txtBillSundryName, ui->txtPercentage, ui->txtAccountName, ui->txtSearch,
             ui->txtBillSundryID, ui->txtBillSundryType, ui->txtSymbol, ui->txtAccountID})
        box->clear();
    // Dropped along with the id, so the loaded state of one sundry is never held against the next.
    setLoaded({});
}

void frmBillSundry::RepaintBillSundryBoxes(QLineEdit* focused)
{
    for (QLineEdit* box : findChildren<QLineEdit*>())
        box->setStyleSheet(box == focused ? QStringLiteral("background-color: white;") : QString());
}

void frmBillSundry::FillBillSundryList()
{
    // All rows are read before the list is cleared, so a failed read leaves the old list standing.
    // Added ids follow the query's: with 4 and 7 queried and 9 added the list shows 4, 7, 9, and
    // if 7 has since been deleted, 4 and 9.
    QList<BillSundryRow> rows;
    for (qint64 id : m_ids + m_added)
        if (const auto r = ReadSundry(id))
            rows.append(*r);
    ui->lv1->clear();
    for (const BillSundryRow& r : rows)
        ui->lv1->addTopLevelItem(new QTreeWidgetItem({QString::number(r.id), r.name, vouchers::PlainNumber(r.percentage),
            r.symbol, r.type, QString::number(r.accountId), r.accountName}));
    for (int i = 0; i < ui->lv1->topLevelItemCount(); ++i)
        for (int col : {2, 3, 4})
            ui->lv1->topLevelItem(i)->setTextAlignment(col, Qt::AlignCenter);
}

void frmBillSundry::FillBillSundryAccountList()
{
    ui->lvwTemp->show();
    ui->lvwTemp->clear();
    try {
        for (const auto& [id, name] : AccountsFrom(ui->txtAccountName->text()))
            ui->lvwTemp->addTopLevelItem(new QTreeWidgetItem({QString::number(id), name}));
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
    // The first match is made current so that Enter in the list has an item to pick without an
    // arrow key first.
    if (ui->lvwTemp->topLevelItemCount() > 0)
        ui->lvwTemp->setCurrentItem(ui->lvwTemp->topLevelItem(0));
}

void frmBillSundry::ShowBillSundryRow(const BillSundryRow& r, const records::Loaded& read)
{
    setLoaded(read);
    ui->txtBillSundryID->setText(QString::number(r.id));
    ui->txtBillSundryName->setText(r.name);
    ui->txtPercentage->setText(vouchers::PlainNumber(r.percentage));
    // Setting the symbol and the type also marks their options, through the textChanged handlers.
    ui->txtSymbol->setText(r.symbol);
    ui->txtBillSundryType->setText(r.type);
    ui->txtAccountID->setText(QString::number(r.accountId));
    ui->txtAccountName->setText(r.accountName);
    const int applyOn = ui->cboApplyOn->findText(r.applyOn, Qt::MatchExactly);
    // findText gives -1 for a text the combo does not have, and passing that on would empty the
    // choice.
    if (applyOn >= 0)
        ui->cboApplyOn->setCurrentIndex(applyOn);
    // Goes by position, while windowRow goes by the words "Inclusive" and "Exclusive"; the form
    // must keep Inclusive first and Exclusive second, or a loaded row would be saved with the
    // other value.
    if (r.ie == QLatin1String("I"))
        ui->cboIE->setCurrentIndex(0);
    else if (r.ie == QLatin1String("E"))
        ui->cboIE->setCurrentIndex(1);
}

// Gathers the boxes for AddSundry and UpdateSundry without checking them; both callers test name,
// account id and account name first. Type and symbol come from their text boxes, which the options
// keep up to date.
BillSundryRow frmBillSundry::windowRow() const
{
    BillSundryRow r;
    r.id = static_cast<qint64>(vouchers::NumericValue(ui->txtBillSundryID->text()));
    r.name = ui->txtBillSundryName->text();
    r.percentage = vouchers::NumericValue(ui->txtPercentage->text());
    r.symbol = ui->txtSymbol->text();
    r.type = ui->txtBillSundryType->text();
    r.accountId = static_cast<qint64>(vouchers::NumericValue(ui->txtAccountID->text()));
    r.accountName = ui->txtAccountName->text();
    r.applyOn = ui->cboApplyOn->currentText();
    const QString ie = ui->cboIE->currentText();
    r.ie = ie == QLatin1String("Inclusive") ? QStringLiteral("I")
        : ie == QLatin1String("Exclusive") ? QStringLiteral("E")
                                           : QString();
    return r;
}

// Names the first missing box and moves the focus there, the name before the account.
void frmBillSundry::refuseIncomplete()
{
    if (ui->txtBillSundryName->text().isEmpty()) {
        infoNoTitle(QStringLiteral("Fill up Bill Sundry Name"));
        ui->txtBillSundryName->setFocus();
        return;
    }
    if (ui->txtAccountName->text().isEmpty()) {
        infoNoTitle(QStringLiteral("Fill up Account Name"));
        ui->txtAccountName->setFocus();
    }
    // An account name typed but not picked: nothing happens.
}

void frmBillSundry::refuseTakenName()
{
    msg::show(QStringLiteral("Master Already Exists"), msg::Buttons::Ok, msg::Icon::Information,
        QStringLiteral("Can Not Create Account"));
}

// One button with two steps: under Add it opens an empty entry, under Save it stores it. After a
// refusal the caption stays at Save and the boxes keep their text, so the user can correct and
// press again.
void frmBillSundry::AddClicked()
{
    if (ui->cmdAdd->text() == kAdd) {
        // The frames must be enabled before setFocus, since Qt gives no focus to a disabled
        // control.
        SetBillSundryEntryState();
        ClearBillSundryWindow();
        ui->txtBillSundryName->setFocus();
        ui->cmdAdd->setText(kSave);
        ui->cboApplyOn->setCurrentIndex(0);
        // Index 1 is Exclusive, the position ShowBillSundryRow uses for a stored "E".
        ui->cboIE->setCurrentIndex(1);
        return;
    }
    // The account id is required besides the name, because only a pick from the list or a loaded
    // row fills it.
    if (ui->txtBillSundryName->text().isEmpty() || ui->txtAccountID->text().isEmpty()
        || ui->txtAccountName->text().isEmpty()) {
        refuseIncomplete();
        return;
    }
    // Leaving Name may just have refused it (a mouse click on the button
    // leaves it): that refusal stands, and it is said once.
    const bool toldAlready = m_nameRefused;
    // Read and cleared in one go: the message is skipped for this click only, and a further Save
    // with the same name shows it.
    m_nameRefused = false;
    try {
        const qint64 id = AddSundry(windowRow());
        ui->txtBillSundryID->setText(QString::number(id));
        // Keeps the new sundry in the list even when it does not match the last search; the next
        // setCurrentSet drops it.
        m_added.append(id);
        FillBillSundryList();
    } catch (const SundryNameTaken&) {
        if (!toldAlready)
            refuseTakenName();
        ui->txtBillSundryName->setFocus();
        return;
    } catch (const std::exception& e) {
        msg::show(msg::errorDescription(e), msg::Buttons::Ok, msg::Icon::Information);
        return;
    }
    infoNoTitle(QStringLiteral("New BillSundry has been Added."));
    ClearBillSundryWindow();
    ui->cmdAdd->setText(kAdd);
    SetBillSundryIdleState();
}

void frmBillSundry::UpdateClicked()
{
    if (ui->txtBillSundryID->text().isEmpty()) {
        msg::show(QStringLiteral("No Bill Sundry to update"), msg::Buttons::Ok, msg::Icon::None);
        return;
    }
    if (ui->txtBillSundryName->text().isEmpty() || ui->txtAccountID->text().isEmpty()
        || ui->txtAccountName->text().isEmpty()) {
        refuseIncomplete();
        return;
    }
    const BillSundryRow row = windowRow();
    try {
        // The loaded state goes along so that a sundry changed since it was read is refused with
        // ChangedByAnotherUser instead of being overwritten.
        UpdateSundry(row, loaded());
        // The list is narrowed to the sundry just updated, which shows the result as stored.
        setCurrentSet(OneSundry(row.id));
        FillBillSundryList();
    } catch (const records::ChangedByAnotherUser& refusal) {
        vouchers::ShowChangedByAnotherUser(refusal);
        return;
    } catch (const SundryNameTaken&) {
        // Another sundry has the name: the edit stays for a new one.
        refuseTakenName();
        ui->txtBillSundryName->setFocus();
        return;
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    infoNoTitle(QStringLiteral("BillSundry has been updated."));
    ClearBillSundryWindow();
    ui->cmdAdd->setText(kAdd);
    // LoadSelectedRow disabled Add for the time of the edit.
    ui->cmdAdd->setEnabled(true);
    SetBillSundryIdleState();
}

void frmBillSundry::DeleteClicked()
{
    if (ui->txtBillSundryID->text().isEmpty()) {
        infoNoTitle(QStringLiteral("No BillSundry to Delete."));
        return;
    }
    const qint64 id = static_cast<qint64>(vouchers::NumericValue(ui->txtBillSundryID->text()));
    try {
        // Tested before anything is asked. The exception goes to the handler below, so the refusal
        // reads the same as one raised by DeleteSundry.
        if (!records::StillLoaded(loaded(), id))
            throw records::ChangedByAnotherUser(QStringLiteral("master"));
        if (SundryUsed(id)) {
            msg::show(QStringLiteral("This master has been used in transaction and can not be deleted"),
                msg::Buttons::Ok, msg::Icon::Critical, QStringLiteral("Can Not Delete"));
            return;
        }
        // The question quotes the stored name, not the box, whose text may have been edited since
        // loading.
        const auto stored = ReadSundry(id);
        const QString question = QStringLiteral("BillSundry Name: ") + (stored ? stored->name : QString())
            + QLatin1Char('\r') + QStringLiteral("Are you sure you want to Delete this Bill Sundry?");
        if (msg::show(question, msg::Buttons::YesNo, msg::Icon::Question) != msg::Answer::Yes)
            return;
        // A false result gets the same answer as the test above: the sundry can have come into use
        // while the question was open.
        if (!DeleteSundry(loaded())) {
            msg::show(QStringLiteral("This master has been used in transaction and can not be deleted"),
                msg::Buttons::Ok, msg::Icon::Critical, QStringLiteral("Can Not Delete"));
            return;
        }
        // Done before the query, since clearing a filled search box would set a search result of
        // its own.
        ClearBillSundryWindow();
        setCurrentSet(AllByName());
        FillBillSundryList();
    } catch (const records::ChangedByAnotherUser& refusal) {
        vouchers::ShowChangedByAnotherUser(refusal);
        return;
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    ui->cmdAdd->setEnabled(true);
    SetBillSundryIdleState();
    infoNoTitle(QStringLiteral("BillSundry Deleted"));
}

void frmBillSundry::CloseClicked()
{
    if (ui->cmdClose->text() == kClose) {
        closeChildWindow(this);
        return;
    }
    // Reached only under the Cancel caption. Yes discards what is in the boxes and returns to idle
    // with the window still open; a second press then closes it.
    if (msg::show(QStringLiteral("Do you want to Cancel Transaction?"), msg::Buttons::YesNo, msg::Icon::Question)
        != msg::Answer::Yes)
        return;
    ui->cmdAdd->setText(kAdd);
    ui->cmdAdd->setEnabled(true);
    ClearBillSundryWindow();
    SetBillSundryIdleState();
}

void frmBillSundry::LoadSelectedRow()
{
    // A new sundry not yet saved would be overwritten by the row. A loaded one may be replaced by
    // another, as its edit runs under the Add caption.
    if (ui->cmdAdd->text() == kSave) {
        msg::show(QStringLiteral("Save your transaction first"), msg::Buttons::Ok, msg::Icon::Information);
        return;
    }
    QTreeWidgetItem* item = ui->lv1->currentItem();
    if (!item)
        return;
    const qint64 id = static_cast<qint64>(vouchers::NumericValue(item->text(0)));
    try {
        SetBillSundryEntryState();
        // Narrows the set without filling the list, so the rows on screen stay until the next
        // fill.
        setCurrentSet(OneSundry(id));
        records::Loaded read;
        // `read` receives the state that goes with the row; ShowBillSundryRow stores it for the
        // later update or delete.
        const auto row = ReadSundryLoaded(id, &read);
        if (!row)
            return;
        ShowBillSundryRow(*row, read);
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    ui->txtBillSundryName->setFocus();
    ui->txtBillSundryName->selectAll();
    ui->cmdAdd->setEnabled(false);
    // Must follow SetBillSundryEntryState, which turned both buttons off.
    ui->cmdDelete->setEnabled(true);
    ui->cmdUpdate->setEnabled(true);
    ui->cmdClose->setText(kCancel);
}

void frmBillSundry::PickAccount()
{
    QTreeWidgetItem* item = ui->lvwTemp->currentItem();
    if (ui->lvwTemp->topLevelItemCount() == 0 || !item) {
        msg::show(QStringLiteral("No Item to Select...!"), msg::Buttons::Ok, msg::Icon::Critical);
        ui->lvwTemp->hide();
        return;
    }
    ui->txtAccountID->setText(item->text(0));
    // Changing the name refills the pop-up, which deletes `item`. Both texts must be taken by this
    // point, and `item` must not be used below.
    ui->txtAccountName->setText(item->text(1));
    ui->lvwTemp->hide();
    ui->txtAccountName->setFocus();
}

bool frmBillSundry::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        auto* box = qobject_cast<QLineEdit*>(watched);
        // A return from another window or a popup is no new entry into the box, so the selection
        // and the pop-up are left as they were.
        if (box && !voucherwindows::FromOtherWindow(static_cast<QFocusEvent*>(event)->reason())) {
            RepaintBillSundryBoxes(box);
            if (box == ui->txtAccountName)
                FillBillSundryAccountList();
            // Queued because the mouse press that gives the focus also places the cursor, which
            // would undo a selection made at once.
            QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
        }
    } else if (event->type() == QEvent::FocusOut && watched == ui->txtBillSundryName
        && !voucherwindows::FromOtherWindow(static_cast<QFocusEvent*>(event)->reason())) {
        // An empty name holds the focus, but only while the frame is enabled, that is during an
        // entry. The call is queued so that the focus change under way finishes first.
        if (ui->txtBillSundryName->text().isEmpty() && ui->fraBillSundryItem->isEnabled()) {
            QMetaObject::invokeMethod(ui->txtBillSundryName, [this] { ui->txtBillSundryName->setFocus(); },
                Qt::QueuedConnection);
        } else if (ui->cmdAdd->text() == kSave) {
            bool exists = false;
            try {
                // Asked only for a new sundry, since a stored one would find its own name; for
                // that one UpdateSundry reports a taken name. If the query fails, `exists` stays
                // false and the focus may move on.
                exists = NameExists(ui->txtBillSundryName->text());
            } catch (const std::exception& e) {
                msg::standardError(e);
            }
            if (exists) {
                refuseTakenName();
                // Tells AddClicked that the message was just shown, for the case where the click
                // on Save itself took the focus away.
                m_nameRefused = true;
                ui->txtBillSundryName->setFocus();
            }
        }
    }
    return ChildWindow::eventFilter(watched, event);
}

// Handles the keys that depend on the focused control. True means the key is used up here; false
// leaves it to the usual handling, even where something was already done with it.
bool frmBillSundry::previewKey(QKeyEvent* key)
{
    QWidget* focus = QApplication::focusWidget();
    const int k = key->key();
    const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
    if (focus == ui->txtAccountName) {
        if (k == Qt::Key_Down && ui->lvwTemp->isVisible()) {
            ui->lvwTemp->setFocus();
            return true;
        }
        if (k == Qt::Key_F3) {
            WindowRegistry::open(QStringLiteral("frmAccounts"), OpenRequest{});
            return true;
        }
        // Enter on an empty account name lists the accounts and stays in the box, since there is
        // nothing to go on with.
        if (enter && ui->txtAccountName->text().isEmpty()) {
            FillBillSundryAccountList();
            return true;
        }
    } else if (focus == ui->lvwTemp && enter) {
        PickAccount();
        // Enter is passed on although the account was picked; PickAccount has by then asked for
        // the focus to be in the account box.
        return false;
    } else if (focus == ui->txtSearch && k == Qt::Key_Down) {
        ui->lv1->setFocus();
        return true;
    } else if (focus == ui->lv1) {
        if (k == Qt::Key_Backspace) {
            ui->txtSearch->setFocus();
            return true;
        }
        // Space and Enter both load the row, but Space is used up here while Enter goes on to the
        // usual handling.
        if (k == Qt::Key_Space) {
            LoadSelectedRow();
            return true;
        }
        if (enter) {
            LoadSelectedRow();
            return false;
        }
    }
    return false;
}
