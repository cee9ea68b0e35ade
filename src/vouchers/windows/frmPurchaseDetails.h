#pragma once
// The small windows the purchase window opens over a bill: the transport
// details, the notional VAT and the sales-tax reporting details (each shows
// the purchase window's boxes of the same names and writes them back on OK),
// and the picture of an attachment.

#include "ui/ChildWindow.h"

#include <QStringList>

class QLineEdit;

// A details window: boxes named as the purchase window's, filled from
// OpenRequest::extra (box name -> text); OK writes them back into the window
// that asked, Cancel drops them.
class PurchaseDetailsWindow : public ChildWindow {
    Q_OBJECT
public:
    using ChildWindow::ChildWindow;
    void openWith(const OpenRequest& request) override;
    void reopenWith(const OpenRequest& request) override;
    bool isCompanyWindow() const override { return true; }

    void OKClicked();
    void CancelClicked();

protected:
    // The boxes in the order they are filled.
    virtual QStringList boxNames() const = 0;
    void wireButtons();

private:
    void fill(const OpenRequest& request);
    QPointer<QWidget> m_caller;
};

namespace Ui {
class frmTransportDetails;
class frmNotionalVat;
class frmSalesTaxDetails;
class frmAttachmentPicture;
}

class frmTransportDetails : public PurchaseDetailsWindow {
    Q_OBJECT
public:
    explicit frmTransportDetails(QWidget* parent = nullptr);
    ~frmTransportDetails() override;

protected:
    QStringList boxNames() const override;

private:
    Ui::frmTransportDetails* ui;
};

class frmNotionalVat : public PurchaseDetailsWindow {
    Q_OBJECT
public:
    explicit frmNotionalVat(QWidget* parent = nullptr);
    ~frmNotionalVat() override;

protected:
    QStringList boxNames() const override;

private:
    Ui::frmNotionalVat* ui;
};

class frmSalesTaxDetails : public PurchaseDetailsWindow {
    Q_OBJECT
public:
    explicit frmSalesTaxDetails(QWidget* parent = nullptr);
    ~frmSalesTaxDetails() override;

protected:
    QStringList boxNames() const override;

private:
    Ui::frmSalesTaxDetails* ui;
};

// The picture of an attachment: txtPath names the file, Image1 shows it. A
// path that names no readable picture leaves the image empty and says so.
class frmAttachmentPicture : public ChildWindow {
    Q_OBJECT
public:
    explicit frmAttachmentPicture(QWidget* parent = nullptr);
    ~frmAttachmentPicture() override;
    void openWith(const OpenRequest& request) override;
    void reopenWith(const OpenRequest& request) override;
    bool isCompanyWindow() const override { return false; }

    // Loads the picture named in txtPath; false (with its message) when the
    // file is missing or holds no picture.
    bool ShowPicture(const QString& path);

private:
    Ui::frmAttachmentPicture* ui;
};
