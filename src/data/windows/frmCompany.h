#pragma once
// The company information window: the company's own row (particulars, TDS
// details, responsible person) on three tabs.

#include "ui/ChildWindow.h"

#include <QList>

class QLineEdit;

namespace Ui {
class frmCompany;
}

class frmCompany : public ChildWindow {
    Q_OBJECT
public:
    explicit frmCompany(QWidget* parent = nullptr);
    ~frmCompany() override;

    void openWith(const OpenRequest& request) override;

    // The boxes in the order of companyinfo::columns().
    QList<QLineEdit*> boxes() const { return m_boxes; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ClearTextBoxes();
    void ShowCompanyRow();
    void updateClicked();
    // The first tab, the focus in Company Name.
    void focusFirstBox();

    Ui::frmCompany* ui;
    QList<QLineEdit*> m_boxes;
    bool m_placed = false;
};
