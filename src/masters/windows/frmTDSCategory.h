#pragma once
// The TDS-category window: the categories of tax deducted at source, each with its section and code.

#include "masters/windows/SimpleMasterWindow.h"

namespace Ui {
class frmTDSCategory;
}

class frmTDSCategory : public SimpleMasterWindow {
    Q_OBJECT
public:
    explicit frmTDSCategory(QWidget* parent = nullptr);
    ~frmTDSCategory() override;

private:
    Ui::frmTDSCategory* ui;
};
