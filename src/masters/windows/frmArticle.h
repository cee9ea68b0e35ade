#pragma once
// The article window: the goods that hire-purchase cases finance.

#include "masters/windows/SimpleMasterWindow.h"

namespace Ui {
class frmArticle;
}

class frmArticle : public SimpleMasterWindow {
    Q_OBJECT
public:
    explicit frmArticle(QWidget* parent = nullptr);
    ~frmArticle() override;

private:
    Ui::frmArticle* ui;
};
