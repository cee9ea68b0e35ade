#pragma once
// The month-end closing stock window: one value box and one Dr./Cr. box per
// month of the financial year, April to March. Update stores the twelve
// values together; the auto-fill label works them out from the books for
// each month's last day without storing them.

#include "ui/ChildWindow.h"

#include <QList>

namespace Ui {
class frmClosingStock;
}

class QLineEdit;

class frmClosingStock : public ChildWindow {
    Q_OBJECT
public:
    explicit frmClosingStock(QWidget* parent = nullptr);
    ~frmClosingStock() override;

    void openWith(const OpenRequest& request) override;

    void ResetClosingStockBoxes();
    void LoadClosingStockValues();
    void SaveClosingStockValues();
    void AutoFill();

    // The value boxes and the Dr./Cr. boxes, April to March.
    const QList<QLineEdit*>& valueBoxes() const { return m_values; }
    const QList<QLineEdit*>& sideBoxes() const { return m_sides; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    Ui::frmClosingStock* ui;
    QList<QLineEdit*> m_values;
    QList<QLineEdit*> m_sides;
    bool m_placed = false;
};
