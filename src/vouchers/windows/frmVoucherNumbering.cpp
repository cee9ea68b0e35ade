#include "vouchers/windows/frmVoucherNumbering.h"
#include "ui_frmVoucherNumbering.h"

#include "ui/WindowRegistry.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "ui/WindowKeys.h"
#include "vouchers/VoucherNumbering.h"

#include <QMouseEvent>

REGISTER_WINDOW(frmVoucherNumbering);

namespace {
constexpr auto kTail = msg::Tail::TrailingBlank;
}

frmVoucherNumbering::frmVoucherNumbering(QWidget* parent) : ChildWindow(parent), ui(new Ui::frmVoucherNumbering)
{
    ui->setupUi(this);
    ui->cboVoucherNumbering->setCurrentIndex(-1);
    // A type is chosen by a click or by moving the selection with the keys;
    // the list taking the focus chooses nothing. A click on another type
    // chooses it through the selection; a click on the type already chosen
    // chooses it again (the press, below). Each choice reads the scheme once.
    connect(ui->lstVoucherType, &QListWidget::itemSelectionChanged, this, [this] {
        const auto selected = ui->lstVoucherType->selectedItems();
        if (!selected.isEmpty() && selected.first()->text() != m_selectedVoucherType)
            VoucherTypeClicked();
    });
    ui->lstVoucherType->viewport()->installEventFilter(this);
    connect(ui->cmdChange, &QPushButton::clicked, this, [this] { ChangeClicked(); });
    connect(ui->cmdOK, &QPushButton::clicked, this, [this] { OKClicked(); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    KeyPreview::install(this, nullptr);
}

frmVoucherNumbering::~frmVoucherNumbering()
{
    delete ui;
}

void frmVoucherNumbering::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    ui->txtVoucherNumbering->clear();
    if (!db::isOpen(db::CompanyDatabase))
        OpenCompanyDatabase();
}

void frmVoucherNumbering::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        placeChildWindow(this, QPoint(0, 1));
    }
}

bool frmVoucherNumbering::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->lstVoucherType->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        QListWidgetItem* item = ui->lstVoucherType->itemAt(press->position().toPoint());
        // The selection does not change: the type is chosen again here.
        if (item && item->isSelected() && item->text() == m_selectedVoucherType)
            VoucherTypeClicked();
    }
    return ChildWindow::eventFilter(watched, event);
}

void frmVoucherNumbering::VoucherTypeClicked()
{
    const auto selected = ui->lstVoucherType->selectedItems();
    if (selected.isEmpty())
        return;
    QListWidgetItem* item = selected.first();
    m_selectedVoucherType = item->text();
    ui->cboVoucherNumbering->setEnabled(false);
    ui->cmdOK->setEnabled(false);
    ui->cmdChange->setEnabled(true);
    ShowPresentScheme();
}

bool frmVoucherNumbering::ShowPresentScheme()
{
    ui->txtVoucherNumbering->clear();
    try {
        ui->txtVoucherNumbering->setText(numbering::ReadScheme(m_selectedVoucherType));
    } catch (const std::exception& e) {
        msg::standardError(e, kTail);
        return false;
    }
    return true;
}

void frmVoucherNumbering::ChangeClicked()
{
    if (m_selectedVoucherType.isEmpty())
        return;
    ui->cboVoucherNumbering->setEnabled(true);
    ui->cmdOK->setEnabled(true);
    const int at = numbering::SchemeNames().indexOf(ui->txtVoucherNumbering->text());
    if (at >= 0)
        ui->cboVoucherNumbering->setCurrentIndex(at);
    ui->cboVoucherNumbering->setFocus();
}

void frmVoucherNumbering::OKClicked()
{
    const QString desired = ui->cboVoucherNumbering->currentIndex() < 0 ? QString()
                                                                        : ui->cboVoucherNumbering->currentText();
    const QString type = m_selectedVoucherType;
    if (type.isEmpty() || desired.isEmpty())
        return;
    // The change is weighed against the scheme stored now, not the one read
    // when the type was chosen (an earlier OK or another user changed it).
    if (!ShowPresentScheme())
        return;
    const QString present = ui->txtVoucherNumbering->text();
    if (desired == present)
        return;
    if (const auto refusal = numbering::RefusalText(type, desired)) {
        msg::show(*refusal);
        return;
    }
    bool renumber = false;
    if (numbering::Renumbers(desired)) {
        // The question says which stored numbers the scheme cannot hold: No
        // keeps them as they stand.
        QList<numbering::NumbersNotHeld> notHeld;
        try {
            notHeld = numbering::NumbersNotHeldBy(type, desired);
        } catch (const std::exception& e) {
            msg::standardError(e, kTail);
            return;
        }
        renumber = msg::askYesNo(numbering::WarningText(type, present, desired, notHeld), {}, msg::Icon::Critical);
    }
    try {
        numbering::StoreScheme(type, desired, renumber);
    } catch (const std::exception& e) {
        msg::standardError(e, kTail);
        return;
    }
    ShowPresentScheme();
    if (renumber) {
        if (desired == numbering::kNotRequired)
            msg::show(QStringLiteral("Records Updated"), msg::Buttons::Ok, msg::Icon::Information);
        else
            msg::show(QStringLiteral("Records Updated"));
    }
    msg::show(QStringLiteral("Voucher Numbering Changed Successfully"), msg::Buttons::Ok, msg::Icon::Information);
}
