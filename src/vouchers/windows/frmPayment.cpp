/*
 * Enters a new double-entry voucher. The header caption is looked up as a voucher type, which
 * supplies the transaction type, the numbering column and the side a line starts on. The box
 * handlers use that column to propose and check a number while the clerk types; SaveClicked then
 * posts the listed lines under it and empties the window for the next voucher. Each lookup reads
 * the caption anew, so relabelling the open window takes effect at the next use.
 */
#include "vouchers/windows/frmPayment.h"
#include "ui_frmPayment.h"

#include "ui/WindowRegistry.h"
#include "platform/MessageBox.h"
#include "ui/DatePickers.h"
#include "vouchers/NumberText.h"
#include "vouchers/VoucherNumbering.h"
#include "vouchers/VoucherPosting.h"
#include "vouchers/VoucherTypes.h"
#include "vouchers/windows/VoucherWindowSupport.h"

#include <QApplication>

REGISTER_WINDOW(frmPayment);

using namespace vouchers;

frmPayment::frmPayment(QWidget* parent) : DoubleEntryWindow(Flavour::Entry, parent), ui(new Ui::frmPayment)
{
    ui->setupUi(this);
    setUpControlsOf(ui);
    connect(ui->cmdSave, &QPushButton::clicked, this, [this] { SaveClicked(); });
    voucherwindows::OnActivation(this, [this] { activated(); });
}

frmPayment::~frmPayment()
{
    delete ui;
}

void frmPayment::openWith(const OpenRequest& request)
{
    DoubleEntryWindow::openWith(request);
    // The loading flag spans the filling, and the changed flag is cleared after it, so a freshly
    // opened window does not count as edited.
    m_loading = true;
    setHeader(request.header);
    loadCommon();
    m_loading = false;
    m_changed = false;
}

void frmPayment::reopenWith(const OpenRequest& request)
{
    // Another of the six menu items: only the header changes.
    setHeader(request.header);
}

QString frmPayment::transactionType() const
{
    return GetTransactionTypeOfHeader(headerText());
}

// An empty result means the caption names no known type; the box handlers then leave the number
// alone.
QString frmPayment::numberingColumn() const
{
    const auto type = TypeOfHeader(headerText());
    return type && !transactionType().isEmpty() ? type->numberingColumn : QString();
}

// Falls back to "D" for an unknown caption. SaveClicked runs it too, so the emptied window starts
// the next voucher on the type's side.
void frmPayment::activated()
{
    const auto type = TypeOfHeader(headerText());
    setSide(type ? type->side : QStringLiteral("D"));
}

void frmPayment::numberBoxEntered()
{
    const QString column = numberingColumn();
    if (!column.isEmpty()) {
        try {
            // Without a proposal the box keeps its text; a proposed number replaces whatever it
            // holds.
            if (const auto n = numbering::ProposeNumber(column, transactionType(), ui->dtpDate->date()))
                ui->txtVchNo->setText(QString::number(*n));
        } catch (const std::exception& e) {
            msg::standardError(e, msg::Tail::TrailingBlank);
        }
    }
    m_lookupEnabled = true;
    ui->txtVchNo->selectAll();
}

void frmPayment::numberBoxLeft()
{
    // Checking while the clerk is leaving the window would raise the duplicate message and pull
    // the focus back to this box.
    const QString column = numberingColumn();
    if (column.isEmpty() || voucherwindows::LeavingTheWindow(this, ui->cmdClose))
        return;
    bool duplicate = false;
    try {
        duplicate = numbering::IsDuplicateNumber(column, transactionType(), ui->txtVchNo->text());
    } catch (const std::exception& e) {
        msg::standardError(e, msg::Tail::TrailingBlank);
        // A failed check gives no verdict, so the focus may move on; posting still refuses a
        // duplicate.
        return;
    }
    if (duplicate) {
        voucherwindows::ShowVchNoAlreadyExists();
        ui->txtVchNo->setFocus();
    }
}

void frmPayment::dateBoxEntered()
{
    const QString column = numberingColumn();
    if (column.isEmpty())
        return;
    try {
        if (numbering::ReadScheme(column) == numbering::kNotRequired)
            voucherwindows::GreyNumberBox(ui->txtVchNo);
    } catch (const std::exception& e) {
        msg::standardError(e, msg::Tail::TrailingBlank);
    }
}

void frmPayment::SaveClicked()
{
    // Only listed lines are booked, so one still in the entry boxes has to stop the save first.
    if (lineLeftInBoxesRefused())
        return;
    const QList<PostingLine> lines = voucherLines().linesToBook();
    if (voucherwindows::LinesRefused(lines) || voucherwindows::NumberRefused(ui->txtVchNo, numbering::kVchNoBox))
        return;
    // Qt stacks override cursors: every way out from here on must restore exactly once. The
    // refusals above return before it is set.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString type = transactionType();
    ui->txtTranType->setText(type);
    if (voucherLines().isEmpty()) {
        msg::show(QStringLiteral("No Entry to Save"), msg::Buttons::Ok, msg::Icon::Information,
            QStringLiteral("Entry Not Saved"));
    } else {
        VoucherHeader header;
        header.transactionType = type;
        header.vchNo = NumericValue(ui->txtVchNo->text());
        header.date = ui->dtpDate->date();
        header.longNarration = ui->txtLongNarration->text();
        header.session = VoucherSession::current();
        PostedVoucher posted;
        try {
            posted = PostNumberedVoucher(numberingColumn(), header, lines);
        } catch (const numbering::DuplicateVoucherNumber&) {
            // Another user stored the typed number since the box was left.
            QApplication::restoreOverrideCursor();
            voucherwindows::ShowVchNoAlreadyExists();
            ui->txtVchNo->setFocus();
            return;
        } catch (const std::exception& e) {
            QApplication::restoreOverrideCursor();
            msg::standardError(e, msg::Tail::TrailingBlank);
            return;
        }
        ui->txtVoucherID->setText(QString::number(posted.voucherId));
        // A number another voucher carries (under "Automatic" or "Daily"),
        // or an empty box, was replaced by the series' next: the clerk is
        // told the number used.
        const QString shownNumber = ui->txtVchNo->text();
        // If the box shows 12 and 15 was posted, the box becomes 15, while shownNumber still holds
        // 12 for the message.
        if (posted.vchNo != NumericValue(shownNumber))
            ui->txtVchNo->setText(PlainNumber(posted.vchNo));
        msg::show(SavedUnderNumberText(type + QStringLiteral(" Transaction Saved"), shownNumber, posted.vchNo),
            msg::Buttons::Ok, msg::Icon::Information);
    }
    // Reached after posting and after "No Entry to Save"; the failures above have returned,
    // keeping what was entered.
    ClearEntryBoxes();
    ui->lvwTemp->hide();
    clearLines();
    activated();
    FocusDateBox(ui->dtpDate);
    // Reset after the emptying, so that clearing the boxes cannot leave the window marked as
    // holding an entry.
    m_entryInProgress = false;
    m_changed = false;
    QApplication::restoreOverrideCursor();
}
