/*
 * Loads one stored voucher into the double-entry window, then rewrites or deletes it. The voucher
 * as read is the shared state: its key decides whether the two buttons work, and the rewrite and
 * the deletion are both handed it, so a load must succeed before either can act. A completed
 * update or deletion empties the window and closes it, while a refused or failed one leaves the
 * entries in place.
 */
#include "vouchers/windows/frmPaymentModify.h"
#include "ui_frmPaymentModify.h"

#include "ui/WindowRegistry.h"
#include "data/PickerDefaults.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "ui/DatePickers.h"
#include "vouchers/NumberText.h"
#include "vouchers/StoredVoucherActions.h"
#include "vouchers/VoucherNumbering.h"
#include "vouchers/VoucherPosting.h"
#include "vouchers/VoucherTypes.h"
#include "vouchers/windows/VoucherWindowSupport.h"

#include <QApplication>

REGISTER_WINDOW(frmPaymentModify);

using namespace vouchers;

namespace {
constexpr auto kTail = msg::Tail::TrailingBlank;
}

frmPaymentModify::frmPaymentModify(QWidget* parent)
    : DoubleEntryWindow(Flavour::Modify, parent), ui(new Ui::frmPaymentModify)
{
    ui->setupUi(this);
    setUpControlsOf(ui);
    connect(ui->cmdUpdate, &QPushButton::clicked, this, [this] { UpdateClicked(); });
    connect(ui->cmdDelete, &QPushButton::clicked, this, [this] { DeleteClicked(); });
    // Print has no effect for any of the six types.
    connect(ui->cmdPrint, &QPushButton::clicked, this, [] {});
}

frmPaymentModify::~frmPaymentModify()
{
    delete ui;
}

void frmPaymentModify::openWith(const OpenRequest& request)
{
    DoubleEntryWindow::openWith(request);
    m_loading = true;
    loadCommon();
    LoadStoredVoucher(request.recordId);
    // Comes after loading, because without a caption in the request the header is derived from the
    // stored type the load has put in its box.
    setHeader(request.header.isEmpty() ? ModifyHeaderOf(ui->txtTranType->text()) : request.header);
    m_loading = false;
    m_changed = false;
}

void frmPaymentModify::reopenWith(const OpenRequest& request)
{
    // Any other mode, or a record id of 0, leaves the voucher on show untouched.
    if (request.entryMode != 1 || request.recordId == 0)
        return;
    // The dispatcher asked before handing over another voucher while an
    // entry was in progress; the window now shows that voucher alone.
    m_loading = true;
    // Emptied before the read: when that fails, LoadStoredVoucher returns without filling
    // anything, and the previous voucher's values would otherwise stay on screen.
    ClearEntryBoxes();
    clearLines();
    ui->lvwTemp->hide();
    ui->cboDC->setCurrentIndex(-1);
    ui->lblDay->clear();
    SetPickerToActiveSession(ui->dtpDate);
    m_lookupEnabled = true;
    m_entryInProgress = false;
    // Calls the base version by name; the override above would run loadCommon a second time.
    DoubleEntryWindow::openWith(request);
    LoadStoredVoucher(request.recordId);
    setHeader(request.header.isEmpty() ? ModifyHeaderOf(ui->txtTranType->text()) : request.header);
    m_loading = false;
    m_changed = false;
}

// Keeps the record, its key and the two buttons in step, so change them only through here. An
// empty record has key 0 and disables both.
void frmPaymentModify::setVoucherLoaded(const records::Loaded& loaded)
{
    setLoaded(loaded);
    m_voucherId = loaded.key;
    ui->cmdUpdate->setEnabled(m_voucherId != 0);
    ui->cmdDelete->setEnabled(m_voucherId != 0);
}

void frmPaymentModify::LoadStoredVoucher(qint64 voucherId)
{
    // Until the voucher is read the window holds none: a failed read must not
    // leave Update or Delete aimed at the voucher shown before.
    setVoucherLoaded({});
    // The reader reports its own failure, so an empty result needs no further message.
    const std::optional<StoredVoucher> v = ReadVoucherOrReport(voucherId);
    if (!v)
        return;
    setVoucherLoaded(v->loaded);
    const QString note = voucherwindows::ShowStoredHeader(
        *v, ui->txtVoucherID, ui->txtTranType, ui->txtVchNo, ui->dtpDate, ui->txtLongNarration);
    QList<EntryLine> lines;
    // The amount goes to one column by side: a line with "C" and 500 fills credit and leaves debit
    // empty. Any other letter leaves both empty, and a missing narration shows as blank.
    for (const PostingLine& p : v->lines) {
        EntryLine l;
        l.accountId = QString::number(p.accountId);
        l.dc = p.dc;
        l.accountName = p.accountName;
        if (p.dc == QLatin1String("D"))
            l.debit = PlainNumber(p.amount);
        else if (p.dc == QLatin1String("C"))
            l.credit = PlainNumber(p.amount);
        l.shortNarration = p.shortNarration.value_or(QString());
        lines << l;
    }
    // The note about the stored header waits until the lines are listed, so it appears over a
    // completely filled window.
    loadLines(lines);
    if (!note.isEmpty())
        msg::show(note, msg::Buttons::Ok, msg::Icon::Information);
}

void frmPaymentModify::UpdateClicked()
{
    // The button is disabled without a voucher, but this method is public and can be called
    // directly.
    if (m_voucherId == 0)
        return;
    if (lineLeftInBoxesRefused())
        return;
    const QList<PostingLine> lines = voucherLines().linesToBook();
    if (voucherwindows::LinesRefused(lines) || voucherwindows::NumberRefused(ui->txtVchNo, numbering::kVchNoBox))
        return;
    if (voucherLines().isEmpty()) {
        // The stored voucher keeps its lines; only Delete removes a voucher.
        msg::show(QStringLiteral("No Entry to Save"));
    } else {
        // A voucher dated outside the session can be opened, but is rewritten only once its date
        // has been moved inside. The check precedes any writing and returns the clerk to the date.
        const QString outside = voucherwindows::DateOutsideSessionText(ui->dtpDate->date());
        if (!outside.isEmpty()) {
            msg::show(outside, msg::Buttons::Ok, msg::Icon::Critical);
            FocusDateBox(ui->dtpDate);
            return;
        }
        // The session is left unset, unlike for a new voucher, since the lines keep that of the
        // stored row. The type comes from the stored voucher's box, not from the caption.
        VoucherHeader header;
        header.transactionType = ui->txtTranType->text();
        header.vchNo = NumericValue(ui->txtVchNo->text());
        header.date = ui->dtpDate->date();
        header.longNarration = ui->txtLongNarration->text();
        // Taken before the box may be overwritten, so the message can set the number the clerk saw
        // against the one stored.
        const QString shownNumber = ui->txtVchNo->text();
        double storedNumber = 0;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            storedNumber = RewriteVoucher(loaded(), header, lines);
        } catch (const records::ChangedByAnotherUser& refusal) {
            QApplication::restoreOverrideCursor();
            ShowChangedByAnotherUser(refusal);
            // The record held here is not read again, so a repeated Update is refused too until
            // the voucher is reloaded.
            return;
        } catch (const numbering::DuplicateVoucherNumber&) {
            QApplication::restoreOverrideCursor();
            voucherwindows::ShowVchNoAlreadyExists();
            ui->txtVchNo->setFocus();
            return;
        } catch (const std::exception& e) {
            QApplication::restoreOverrideCursor();
            msg::standardError(e, kTail);
            return;
        }
        QApplication::restoreOverrideCursor();
        // An emptied box takes the series' next number: the clerk is told
        // the number the voucher now carries.
        if (storedNumber != NumericValue(shownNumber))
            ui->txtVchNo->setText(PlainNumber(storedNumber));
        msg::show(SavedUnderNumberText(header.transactionType + QStringLiteral(" Transaction Updated"), shownNumber,
                      storedNumber),
            msg::Buttons::Ok, msg::Icon::Information);
    }
    ClearEntryBoxes();
    ui->lvwTemp->hide();
    clearLines();
    // Cleared before closing, so that closeClicked finds no entry in progress. An update without
    // lines also ends here and closes the window.
    m_entryInProgress = false;
    m_changed = false;
    closeClicked();
}

void frmPaymentModify::DeleteClicked()
{
    if (m_voucherId == 0)
        return;
    // False leaves the window as it is, whether the clerk declined or the deletion did not go
    // through.
    if (!AskAndDeleteVoucher(loaded(), ui->dtpDate->date(), ui->txtTranType->text()))
        return;
    // Dropped before the message opens, so neither button can act on the deleted voucher in the
    // meantime.
    setVoucherLoaded({});
    ClearEntryBoxes();
    clearLines();
    m_changed = false;
    msg::show(QStringLiteral("Voucher Deleted."), msg::Buttons::Ok, msg::Icon::Information);
    closeClicked();
}
