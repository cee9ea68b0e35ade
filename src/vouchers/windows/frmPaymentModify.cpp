#include "vouchers/windows/frmPaymentModify.h"
#include "ui_frmPaymentModify.h"

#include "app/WindowRegistry.h"
#include "data/PickerDefaults.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "ui/DatePickers.h"
#include "vouchers/NumberText.h"
#include "vouchers/VoucherPosting.h"
#include "vouchers/VoucherTypes.h"
#include "vouchers/windows/VoucherWindowSupport.h"

#include <QApplication>
#include <QLocale>

REGISTER_WINDOW(frmPaymentModify);

using namespace vouchers;

namespace {
constexpr auto kTail = msg::Tail::TrailingBlank;
}

frmPaymentModify::frmPaymentModify(QWidget* parent)
    : DoubleEntryWindow(Flavour::Modify, parent), ui(new Ui::frmPaymentModify)
{
    ui->setupUi(this);
    Controls k;
    k.lblHeader = ui->lblHeader;
    k.dtpDate = ui->dtpDate;
    k.lblDay = ui->lblDay;
    k.txtVchNo = ui->txtVchNo;
    k.cboDC = ui->cboDC;
    k.txtAccountName = ui->txtAccountName;
    k.txtAccountID = ui->txtAccountID;
    k.txtAmount = ui->txtAmount;
    k.txtShortNarration = ui->txtShortNarration;
    k.cmdAddItemDr = ui->cmdAddItemDr;
    k.lblBalance = ui->lblBalance;
    k.LVDr = ui->LVDr;
    k.txtLongNarration = ui->txtLongNarration;
    k.txtTotalDrAmount = ui->txtTotalDrAmount;
    k.txtTotalCrAmount = ui->txtTotalCrAmount;
    k.lvwTemp = ui->lvwTemp;
    k.txtTranType = ui->txtTranType;
    k.txtVoucherID = ui->txtVoucherID;
    k.lblUserFullName = ui->lblUserFullName;
    k.lblPosition = ui->lblPosition;
    k.MonthView1 = ui->MonthView1;
    k.cmdClose = ui->cmdClose;
    setUpControls(k);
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
    setHeader(request.header.isEmpty() ? ModifyHeaderOf(ui->txtTranType->text()) : request.header);
    m_loading = false;
    m_changed = false;
}

void frmPaymentModify::reopenWith(const OpenRequest& request)
{
    if (request.entryMode != 1 || request.recordId == 0)
        return;
    // The dispatcher asked before handing over another voucher while an
    // entry was in progress; the window now shows that voucher alone.
    m_loading = true;
    ClearEntryBoxes();
    clearLines();
    ui->lvwTemp->hide();
    ui->cboDC->setCurrentIndex(-1);
    ui->lblDay->clear();
    SetPickerToActiveSession(ui->dtpDate);
    m_lookupEnabled = true;
    m_entryInProgress = false;
    DoubleEntryWindow::openWith(request);
    LoadStoredVoucher(request.recordId);
    setHeader(request.header.isEmpty() ? ModifyHeaderOf(ui->txtTranType->text()) : request.header);
    m_loading = false;
    m_changed = false;
}

void frmPaymentModify::LoadStoredVoucher(qint64 voucherId)
{
    std::optional<StoredVoucher> v;
    try {
        v = ReadVoucher(voucherId);
        if (!v)
            throw db::SqlError(3021, QStringLiteral("No current record."));
    } catch (const std::exception& e) {
        msg::standardError(e, kTail);
        return;
    }
    m_voucherId = v->voucherId;
    ui->txtVoucherID->setText(QString::number(v->voucherId));
    ui->txtTranType->setText(v->transactionType);
    ui->txtVchNo->setText(PlainNumber(v->vchNo));
    const QString note = voucherwindows::AdmitStoredDate(ui->dtpDate, v->date);
    if (v->date.isValid())
        ui->dtpDate->setDate(v->date);
    ui->txtLongNarration->setText(v->longNarration);
    QList<EntryLine> lines;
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
    loadLines(lines);
    if (!note.isEmpty())
        msg::show(note, msg::Buttons::Ok, msg::Icon::Information);
}

void frmPaymentModify::UpdateClicked()
{
    const QList<PostingLine> lines = voucherLines().postingLines();
    if (!LinesBalance(lines)) {
        msg::show(QStringLiteral("Debit & Credit Totals Should be Equal"));
        return;
    }
    if (voucherLines().isEmpty()) {
        // The stored voucher keeps its lines; only Delete removes a voucher.
        msg::show(QStringLiteral("No Entry to Save"));
    } else {
        const QString outside = voucherwindows::DateOutsideSessionText(ui->dtpDate->date());
        if (!outside.isEmpty()) {
            msg::show(outside, msg::Buttons::Ok, msg::Icon::Critical);
            ui->dtpDate->setFocus();
            return;
        }
        VoucherHeader header;
        header.transactionType = ui->txtTranType->text();
        header.vchNo = NumericValue(ui->txtVchNo->text());
        header.date = ui->dtpDate->date();
        header.longNarration = ui->txtLongNarration->text();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            RewriteVoucher(m_voucherId, header, lines);
        } catch (const std::exception& e) {
            QApplication::restoreOverrideCursor();
            msg::standardError(e, kTail);
            return;
        }
        QApplication::restoreOverrideCursor();
        msg::show(header.transactionType + QStringLiteral(" Transaction Updated"), msg::Buttons::Ok,
            msg::Icon::Information);
    }
    ClearEntryBoxes();
    ui->lvwTemp->hide();
    clearLines();
    m_entryInProgress = false;
    closeClicked();
}

void frmPaymentModify::DeleteClicked()
{
    const QString question = QStringLiteral("Date: ") + QLocale::system().toString(ui->dtpDate->date(), QLocale::ShortFormat)
        + QStringLiteral("\rType: ") + ui->txtTranType->text()
        + QStringLiteral("\rAre you sure you want to Delete this Voucher?");
    if (!msg::askYesNo(question))
        return;
    try {
        if (!DeleteVoucher(m_voucherId))
            throw db::SqlError(3021, QStringLiteral("No current record."));
    } catch (const std::exception& e) {
        msg::standardError(e, kTail);
        return;
    }
    m_voucherId = 0;
    ClearEntryBoxes();
    clearLines();
    m_changed = false;
    msg::show(QStringLiteral("Voucher Deleted."), msg::Buttons::Ok, msg::Icon::Information);
    closeClicked();
}
