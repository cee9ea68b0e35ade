#pragma once
// The numbering window: changes the numbering scheme of one voucher type.
// Choosing a type in the list (again, too) reads and shows its present
// scheme; Change opens the scheme list, OK applies the scheme chosen there.
// Change and OK stay disabled until a type is chosen. OK reads the stored
// scheme again and weighs the change against it, and shows the scheme stored
// afterwards, so switching back and forth changes the scheme every time.
//
// A scheme the type cannot take is refused ("Separate" outside the sale
// types, "TypeWise" outside the trading types). A scheme that renumbers
// ("Automatic", "Daily", "Not Required", "Separate", "TypeWise") first warns;
// Yes renumbers the stored vouchers of the type and stores the scheme in one
// transaction, No stores the scheme alone. "Manual" is stored without a
// warning. Success is reported only after the commit; a failure shows the
// standard error box and leaves numbers and scheme as they were.

#include "ui/ChildWindow.h"

namespace Ui {
class frmVoucherNumbering;
}

class frmVoucherNumbering : public ChildWindow {
    Q_OBJECT
public:
    explicit frmVoucherNumbering(QWidget* parent = nullptr);
    ~frmVoucherNumbering() override;

    void openWith(const OpenRequest& request) override;

    Ui::frmVoucherNumbering* form() const { return ui; }
    QString selectedVoucherType() const { return m_selectedVoucherType; }

    void VoucherTypeClicked();
    void ChangeClicked();
    void OKClicked();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Reads the chosen type's stored scheme into txtVoucherNumbering; false
    // (the standard error box shown, the box empty) when it cannot be read.
    bool ShowPresentScheme();

    Ui::frmVoucherNumbering* ui;
    QString m_selectedVoucherType;
    bool m_placed = false;
};
