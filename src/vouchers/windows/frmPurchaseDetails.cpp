/*
 * Fills small edit windows from the texts a caller hands over and, on OK, sends the edited texts
 * back; a separate window shows the picture held in a file. The shared base does the filling and
 * returning, while the three detail windows supply a form and its list of box names. Each name
 * serves three times: to find the widget, as the key into the request's extra values, and as the
 * control named in the write-back. A constructor must build its form before it calls wireButtons.
 */
#include "vouchers/windows/frmPurchaseDetails.h"
#include "ui_frmAttachmentPicture.h"
#include "ui_frmNotionalVat.h"
#include "ui_frmSalesTaxDetails.h"
#include "ui_frmTransportDetails.h"

#include "ui/WindowRegistry.h"
#include "platform/MessageBox.h"
#include "ui/PickLists.h"
#include "ui/WindowKeys.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

REGISTER_WINDOW(frmTransportDetails);
REGISTER_WINDOW(frmNotionalVat);
REGISTER_WINDOW(frmSalesTaxDetails);
REGISTER_WINDOW(frmAttachmentPicture);

// ---------------------------------------------------------------------------
// The details windows
// ---------------------------------------------------------------------------

void PurchaseDetailsWindow::wireButtons()
{
    // The buttons are looked up by object name because the base class does not know the derived
    // form. Before setupUi has run, findChild returns null and the button stays unconnected
    // without any error.
    if (auto* ok = findChild<QPushButton*>(QStringLiteral("cmdOK")))
        connect(ok, &QPushButton::clicked, this, [this] { OKClicked(); });
    auto* cancel = findChild<QPushButton*>(QStringLiteral("cmdCancel"));
    if (cancel)
        connect(cancel, &QPushButton::clicked, this, [this] { CancelClicked(); });
    KeyPreview::install(this, cancel);
}

void PurchaseDetailsWindow::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    fill(request);
}

void PurchaseDetailsWindow::reopenWith(const OpenRequest& request)
{
    fill(request);
}

// A box whose name is not in the request's extra values is emptied, since a missing value becomes
// an empty text; nothing from an earlier request remains. Texts typed but not confirmed with OK
// are overwritten as well.
void PurchaseDetailsWindow::fill(const OpenRequest& request)
{
    m_caller = request.caller;
    for (const QString& name : boxNames())
        if (auto* box = findChild<QLineEdit*>(name))
            box->setText(request.extra.value(name).toString());
}

// Every box found is sent back, changed or not. frmSalesTaxDetails names four boxes, so with all
// four found, three writes remain once the id is taken out.
void PurchaseDetailsWindow::OKClicked()
{
    picklists::Writes writes;
    for (const QString& name : boxNames())
        if (auto* box = findChild<QLineEdit*>(name))
            writes.append({name, box->text()});
    // The purchase type's id is shown here only; it is not the user's to change.
    writes.removeIf([](const picklists::Write& w) { return w.control == QLatin1String("txtPurchaseTypeID"); });
    // m_caller is a QPointer and turns null when the asking window is destroyed; the texts are
    // then dropped and this window just closes.
    if (m_caller)
        picklists::writeBack(m_caller, QStringLiteral("details"), writes);
    closeChildWindow(this);
}

void PurchaseDetailsWindow::CancelClicked()
{
    closeChildWindow(this);
}

frmTransportDetails::frmTransportDetails(QWidget* parent)
    : PurchaseDetailsWindow(parent), ui(new Ui::frmTransportDetails)
{
    ui->setupUi(this);
    wireButtons();
}

frmTransportDetails::~frmTransportDetails()
{
    delete ui;
}

QStringList frmTransportDetails::boxNames() const
{
    return {QStringLiteral("txtPurchaseBillNo"), QStringLiteral("txtPurchaseBillDate"), QStringLiteral("txtTransport"),
        QStringLiteral("txtGRRRNo"), QStringLiteral("txtVehicleNo"), QStringLiteral("txtStation"),
        QStringLiteral("txtPaymentTerms"), QStringLiteral("txtFreight"), QStringLiteral("txtCashDetails1"),
        QStringLiteral("txtCashDetails2"), QStringLiteral("txtCashDetails3")};
}

frmNotionalVat::frmNotionalVat(QWidget* parent) : PurchaseDetailsWindow(parent), ui(new Ui::frmNotionalVat)
{
    ui->setupUi(this);
    wireButtons();
}

frmNotionalVat::~frmNotionalVat()
{
    delete ui;
}

QStringList frmNotionalVat::boxNames() const
{
    return {QStringLiteral("txtValueOfGoods"), QStringLiteral("txtNotionalVatPercentage"),
        QStringLiteral("txtNotionalVatAmount")};
}

frmSalesTaxDetails::frmSalesTaxDetails(QWidget* parent)
    : PurchaseDetailsWindow(parent), ui(new Ui::frmSalesTaxDetails)
{
    ui->setupUi(this);
    ui->txtPurchaseTypeID->setReadOnly(true);
    wireButtons();
}

frmSalesTaxDetails::~frmSalesTaxDetails()
{
    delete ui;
}

QStringList frmSalesTaxDetails::boxNames() const
{
    return {QStringLiteral("txtPurchaseTypeID"), QStringLiteral("txtDescriptionOfItems"),
        QStringLiteral("txtTotalQty"), QStringLiteral("txtFormVat36No")};
}

// ---------------------------------------------------------------------------
// The picture of an attachment
// ---------------------------------------------------------------------------

frmAttachmentPicture::frmAttachmentPicture(QWidget* parent)
    : ChildWindow(parent), ui(new Ui::frmAttachmentPicture)
{
    ui->setupUi(this);
    ui->Image1->setScaledContents(false);
}

frmAttachmentPicture::~frmAttachmentPicture()
{
    delete ui;
}

void frmAttachmentPicture::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    reopenWith(request);
}

void frmAttachmentPicture::reopenWith(const OpenRequest& request)
{
    ShowPicture(request.extra.value(QStringLiteral("txtPath")).toString());
}

// The path is shown before it is checked, so a refused file can still be seen by name. Each
// failing branch clears Image1, or the previous picture would remain under the new path. An empty
// path returns false with no message.
bool frmAttachmentPicture::ShowPicture(const QString& path)
{
    ui->txtPath->setText(path);
    if (path.isEmpty()) {
        ui->Image1->clear();
        return false;
    }
    if (!QFileInfo(path).isFile()) {
        ui->Image1->clear();
        msg::show(QStringLiteral("The file %1 does not exist.").arg(path), msg::Buttons::Ok, msg::Icon::Information);
        return false;
    }
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        ui->Image1->clear();
        msg::show(QStringLiteral("The file %1 does not hold a picture.").arg(path), msg::Buttons::Ok,
            msg::Icon::Information);
        return false;
    }
    ui->Image1->setPixmap(QPixmap::fromImage(image));
    return true;
}
