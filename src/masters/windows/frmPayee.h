#pragma once
// The payee-category window: the categories of payee an account can name for tax deducted at source.

#include "masters/windows/SimpleMasterWindow.h"

namespace Ui {
class frmPayee;
}

class frmPayee : public SimpleMasterWindow {
    Q_OBJECT
public:
    explicit frmPayee(QWidget* parent = nullptr);
    ~frmPayee() override;

private:
    Ui::frmPayee* ui;
};
