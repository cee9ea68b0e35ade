#pragma once
// The paper window: the kinds of documents collected for a case.

#include "masters/windows/SimpleMasterWindow.h"

namespace Ui {
class frmPaper;
}

class frmPaper : public SimpleMasterWindow {
    Q_OBJECT
public:
    explicit frmPaper(QWidget* parent = nullptr);
    ~frmPaper() override;

private:
    Ui::frmPaper* ui;
};
