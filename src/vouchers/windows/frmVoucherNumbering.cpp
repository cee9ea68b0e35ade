#include "vouchers/windows/frmVoucherNumbering.h"
#include "ui_frmVoucherNumbering.h"

#include "app/WindowRegistry.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "ui/WindowKeys.h"
#include "vouchers/VoucherNumbering.h"

REGISTER_WINDOW(frmVoucherNumbering);

namespace {
constexpr auto kTail = msg::Tail::TrailingBlank;
}

frmVoucherNumbering::frmVoucherNumbering(QWidget* parent) : ChildWindow(parent), ui(new Ui::frmVoucherNumbering)
{
    ui->setupUi(this);
    ui->cboVoucherNumbering->setCurrentIndex(-1);
    // A type is chosen by a click or by moving the selection with the keys;
    // the list taking the focus chooses nothing. One click can report the
    // same choice more than once: the scheme is read once a type chosen.
    connect(ui->lstVoucherType, &QListWidget::itemSelectionChanged, this, [this] {
        const auto selected = ui->lstVoucherType->selectedItems();
        if (!selected.isEmpty() && selected.first()->text() != m_selectedVoucherType)
            VoucherTypeClicked();
    });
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
    ui->txtVoucherNumbering->clear();
    try {
        ui->txtVoucherNumbering->setText(numbering::ReadScheme(m_selectedVoucherType));
    } catch (const std::exception& e) {
        msg::standardError(e, kTail);
    }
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
    const QString present = ui->txtVoucherNumbering->text();
    const QString desired = ui->cboVoucherNumbering->currentIndex() < 0 ? QString()
                                                                        : ui->cboVoucherNumbering->currentText();
    const QString type = m_selectedVoucherType;
    if (type.isEmpty() || desired.isEmpty() || desired == present)
        return;
    if (const auto refusal = numbering::RefusalText(type, desired)) {
        msg::show(*refusal);
        return;
    }
    bool renumber = false;
    if (numbering::Renumbers(desired))
        renumber = msg::askYesNo(numbering::WarningText(type, present, desired), {}, msg::Icon::Critical);
    try {
        numbering::StoreScheme(type, desired, renumber);
    } catch (const std::exception& e) {
        msg::standardError(e, kTail);
        return;
    }
    if (renumber) {
        if (desired == numbering::kNotRequired)
            msg::show(QStringLiteral("Records Updated"), msg::Buttons::Ok, msg::Icon::Information);
        else
            msg::show(QStringLiteral("Records Updated"));
    }
    msg::show(QStringLiteral("Voucher Numbering Changed Successfully"), msg::Buttons::Ok, msg::Icon::Information);
}
